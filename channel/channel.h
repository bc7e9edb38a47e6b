#pragma once

// The "fenu/window" method channel between the native shell and the application.
namespace channel {
inline constexpr const char *kName = "fenu/window";
}
