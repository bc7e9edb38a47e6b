/*
 * Lets each endpoint group be built on its own and joined by allRoutes(), while the forward
 * declarations spare includers the Agent and TransferEngine headers.
 */
#pragma once

#include "api.h"

class Agent;
class TransferEngine;

// One builder per endpoint group; the server registers them all.
Routes localRoutes(Agent &agent, TransferEngine &engine);
Routes remoteRoutes(Agent &agent);
Routes transferRoutes(Agent &agent, TransferEngine &engine);
Routes shareRoutes(Agent &agent);
Routes agentManageRoutes(Agent &agent);
Routes coordPeopleRoutes(Agent &agent);
Routes coordGroupRoutes(Agent &agent);
Routes coordAdminRoutes(Agent &agent);
Routes simRoutes(Agent &agent, TransferEngine &engine);

Routes allRoutes(Agent &agent, TransferEngine &engine);
