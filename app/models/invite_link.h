#pragma once

#include <QString>
#include <optional>

// The "fenu:" links that carry the codes a person is given:
//   fenu:rejoindre?coordinateur=ADDRESS&code=CODE   joining a network
//   fenu:ami?code=CODE                              asking someone to be a friend
//   fenu:groupe?code=CODE                           joining a group
// Values are percent-encoded UTF-8. Anything on a web page can open such a link, so a link is
// read whole and strictly: every field known, present once and of the form it must have, or
// the link is refused with words to show.
namespace invite_link {

enum class Kind { network, friendCode, group };

struct Link {
    Kind kind = Kind::network;
    QString coordinator;  // only for a network
    QString code;
    friend bool operator==(const Link &, const Link &) = default;
};

// Why a link was refused.
enum class Problem { none, notLink, tooLong, unknownKind, malformed, badCode, badAddress };

struct Parsed {
    std::optional<Link> link;
    Problem problem = Problem::none;
    QString error;  // ready to show; empty when the link was read
};

// More characters than any link this client builds could hold.
constexpr qsizetype kMaxLength = 2048;

// Whether a command-line argument is meant as a link (it starts with "fenu:", any case).
bool isLinkText(const QString &text);

Parsed parse(const QString &text);

// The link for these values; empty when a value would not pass parse().
QString build(const Link &link);

// Why build() gave nothing, in words ready to show; empty when it gave a link.
QString buildError(const Link &link);

// Why a command line that held a link and something else beside it opened nothing.
QString commandLineRefusedText();

// The words shown for each problem.
QString problemText(Problem problem);

// Where a link that was read takes its values, given whether the device belongs to a network:
// a joining link only to the joining screen of a device in no network, a friend or group
// code only into its field on an enrolled one. The message says what was done, or why not.
enum class Target { none, joining, friendField, groupField };
struct Route {
    Target target = Target::none;
    QString message;
};
Route route(Kind kind, bool enrolled);

} // namespace invite_link
