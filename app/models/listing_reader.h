#pragma once

#include "models/browser_entries.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// A folder listing read straight from the reply body, with the same entries and the same
// failures as reading it through a JSON document and parseEntries.
FolderEntries readListing(const QByteArray &body);

// The direct reading alone: plain JSON with only the shapes it knows for sure; absent for
// everything else (errors included), which readListing hands to the JSON document instead.
std::optional<FolderEntries> readListingDirect(QByteArrayView body);
