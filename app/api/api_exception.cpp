/*
 * Gives screens the message of a caught failure as a QString.
 */
#include "api/api_exception.h"

QString errorText(const std::exception &error)
{
    if (const auto *api = dynamic_cast<const ApiException *>(&error))
        return api->message();
    return QString::fromUtf8(error.what());
}
