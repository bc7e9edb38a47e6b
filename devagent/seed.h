#pragma once

class Agent;

// Fills an empty home with a believable network and the real files of its devices.
// With `enrolled` this device has already joined it as the demo user.
void seedWorld(Agent &agent, bool enrolled);
// The network invitation code that always lets a fresh home join the demo network.
inline constexpr const char *demoInviteCode = "DEMO-FENU-JOIN";
inline constexpr const char *demoCoordinator = "coordinateur.fenu.test:7443";
