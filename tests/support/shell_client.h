#pragma once

#include "api/agent.h"
#include "channel.h"
#include "fake_agent.h"
#include "fake_native.h"
#include "main/shell.h"
#include "window/app_window.h"

#include <QCoreApplication>
#include <chrono>
#include <memory>

// The shell with a window bridge of its own, the native side scripted: what the desktop hands
// the program (a link, files) comes the way the native shell sends it, as calls on the window
// channel. No poll but the first, so a test decides when the agent is asked again.
struct ShellClient {
    explicit ShellClient(FakeAgent &fake)
    {
        window.init(pair.application());
        agent().setHome(fake.home());
        Shell::Options options;
        options.pollInterval = std::chrono::hours(1);
        options.window = &window;
        shell = std::make_unique<Shell>(options);
        shell->resize(1000, 700);
        shell->show();  // the toast shows in a shown window
    }
    // Calls to the window still on their way are answered before the channel goes: a reply to
    // an end that is gone is dropped, and its caller's coroutine would wait for ever.
    ~ShellClient()
    {
        shell.reset();
        for (int round = 0; round < 3; ++round)
            QCoreApplication::sendPostedEvents();
    }
    ShellClient(const ShellClient &) = delete;
    ShellClient &operator=(const ShellClient &) = delete;

    channel::Pair pair;
    AppWindow window;
    FakeNative native{pair.native()};
    std::unique_ptr<Shell> shell;
};
