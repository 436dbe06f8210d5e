// ovira-standin [--port N] [--seed S]: the stand-in service on 127.0.0.1 for the demo and for manual trials.
#include "standin/standin.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <pthread.h>

namespace {

void usage()
{
    std::fputs("usage: ovira-standin [--port N] [--seed S]\n", stderr);
}

} // namespace

int main(int argc, char** argv)
{
    unsigned long port = 0;
    unsigned long long seed = ovira::standin::SampleData::defaultSeed;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        char* end = nullptr;
        if (std::strcmp(argv[i], "--port") == 0 && hasValue) {
            port = std::strtoul(argv[++i], &end, 10);
            if (*end != '\0' || port > 65535) {
                usage();
                return 2;
            }
        } else if (std::strcmp(argv[i], "--seed") == 0 && hasValue) {
            seed = std::strtoull(argv[++i], &end, 10);
            if (*end != '\0') {
                usage();
                return 2;
            }
        } else {
            usage();
            return 2;
        }
    }

    // Block the stop signals before the server's threads start, so that they inherit the mask and only sigwait
    // below receives them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    ovira::standin::StandIn standIn(seed);
    if (!standIn.start(quint16(port))) {
        std::fprintf(stderr, "ovira-standin: cannot listen on 127.0.0.1:%lu\n", port);
        return 1;
    }
    std::printf("listening on %s\n", standIn.rootUrl().toUtf8().constData());
    std::fflush(stdout);

    int received = 0;
    sigwait(&signals, &received);
    standIn.stop();
    return 0;
}
