/*
 * Joins the endpoint groups into one list, after passing the three coordinator groups through a
 * wrapper that prefixes their patterns and guards their handlers.
 */
#include "agent.h"
#include "routes.h"

namespace {

// The in-process coordinator answers under /api/coord, and only while it is reachable.
Routes throughCoordinator(Agent &a, Routes routes)
{
    for (Route &r : routes) {
        r.pattern = QStringLiteral("/api/coord") + r.pattern;
        // h copies the old handler before the assignment replaces it. coordError is read on every
        // call, so setting or clearing it takes effect at once.
        r.handler = [&a, h = r.handler](Request &q) {
            if (!a.m.local.coordError.isEmpty())
                fail(502, a.m.local.coordError);
            return h(q);
        };
    }
    return routes;
}

} // namespace

Routes allRoutes(Agent &a, TransferEngine &engine)
{
    Routes all;
    all << localRoutes(a, engine) << remoteRoutes(a) << transferRoutes(a, engine) << shareRoutes(a)
        << agentManageRoutes(a) << throughCoordinator(a, coordPeopleRoutes(a))
        << throughCoordinator(a, coordGroupRoutes(a)) << throughCoordinator(a, coordAdminRoutes(a))
        << simRoutes(a, engine);
    return all;
}
