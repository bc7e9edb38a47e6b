#pragma once

// The shell's view of the local agent, which decides what fills the window.
enum class AgentState { unknown, down, notEnrolled, ready };
