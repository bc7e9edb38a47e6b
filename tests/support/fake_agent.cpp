#include "fake_agent.h"
