#pragma once

#include "system/desktop_services.h"

#include <QStringList>

// Records what the client asks of the desktop instead of opening anything. Like the real
// services it only lets web links through, so `opened` is what would really have opened.
class RecordingDesktop final : public DesktopServices
{
public:
    QStringList revealed;
    QStringList opened;
    void reveal(const QString &path) override { revealed.append(path); }
    void openUrl(const QString &link) override
    {
        if (isWebLink(link))
            opened.append(link);
    }
};
