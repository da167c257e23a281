/*
 * Carries termination signals from the handler to Qt through a socket pair kept in file-level
 * variables, because a C handler receives no object. The constructor builds the reading side
 * before installing the handlers, and the destructor takes them apart in the opposite order.
 */
#include "shell/TerminationSignals.h"

#include "kit/Log.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>

namespace vorstel {

namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};
int pipeEnds[2] = {-1, -1};  // [0] read on the event loop, [1] written by the handler

extern "C" void onTerminationSignal(int signalNumber) {
    // Signal numbers fit in one byte: SIGTERM travels as 15.
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeEnds) != 0) {
        // `installed_` stays false and the signals keep their earlier actions.
        log::error("TerminationSignals", "no pipe for signals: the books are saved only on a normal quit");
        return;
    }
    ::fcntl(pipeEnds[1], F_SETFL, O_NONBLOCK);
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        struct sigaction action {};
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        // System calls interrupted elsewhere in the program resume where they can, instead of
        // failing with EINTR.
        action.sa_flags = SA_RESTART;
        ::sigaction(kSignals[i], &action, &previous_[i]);
    }
    installed_ = true;
}

TerminationSignals::~TerminationSignals() {
    if (!installed_) return;
    // Restored before the pipe closes, or a signal in between would write to a closed descriptor.
    for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
    delete notifier_;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void TerminationSignals::readPipe() {
    unsigned char byte = 0;
    // Takes one byte per activation; the notifier fires again while more are waiting.
    if (::read(pipeEnds[0], &byte, 1) != 1) return;
    log::info("TerminationSignals", "signal {} received", int(byte));
    emit received(int(byte));
}

}  // namespace vorstel

#include "moc_TerminationSignals.cpp"
