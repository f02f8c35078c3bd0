#include "arret_signal.h"

#include <QCoreApplication>
#include <array>
#include <cstdlib>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

namespace zelvo {

#ifdef Q_OS_UNIX

namespace {

constexpr std::array SIGNAUX = {SIGTERM, SIGINT, SIGHUP};

// The handler writes the signal's number into one end; the event loop reads it from the other.
// Nothing else is safe inside a signal handler.
std::array<int, 2> canal = {-1, -1};

void sur_signal(int numero) {
    const int errno_garde = errno;
    const auto octet = static_cast<unsigned char>(numero);
    [[maybe_unused]] const auto ecrit = ::write(canal[0], &octet, 1);
    errno = errno_garde;
}

bool est_ignore(int numero) {
    struct sigaction actuelle {};
    return ::sigaction(numero, nullptr, &actuelle) == 0 && actuelle.sa_handler == SIG_IGN;
}

}  // namespace

ArretSurSignal::ArretSurSignal() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, canal.data()) != 0)
        return;
    avis_ = new QSocketNotifier(canal[1], QSocketNotifier::Read, this);
    connect(avis_, &QSocketNotifier::activated, this, [this] { lire(); });
    struct sigaction action {};
    action.sa_handler = sur_signal;
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int numero : SIGNAUX) {
        if (!est_ignore(numero)) ::sigaction(numero, &action, nullptr);
    }
}

ArretSurSignal::~ArretSurSignal() {
    for (const int numero : SIGNAUX) {
        if (!est_ignore(numero)) ::signal(numero, SIG_DFL);
    }
    delete avis_;
    for (int& bout : canal) {
        if (bout >= 0) ::close(bout);
        bout = -1;
    }
}

void ArretSurSignal::lire() {
    unsigned char octet = 0;
    if (::read(canal[1], &octet, 1) != 1) return;
    if (recu_ == 0) recu_ = octet;
    // Every event loop ends, a modal dialog's too: no window may hold the end back.
    QCoreApplication::exit(128 + recu_);
}

void ArretSurSignal::finir_par_le_signal() const {
    ::signal(recu_, SIG_DFL);
    sigset_t masque;
    ::sigemptyset(&masque);
    ::sigaddset(&masque, recu_);
    ::sigprocmask(SIG_UNBLOCK, &masque, nullptr);
    ::raise(recu_);
    std::_Exit(128 + recu_);  // only if the signal did not end the process
}

#else

ArretSurSignal::ArretSurSignal() = default;
ArretSurSignal::~ArretSurSignal() = default;
void ArretSurSignal::lire() {}
void ArretSurSignal::finir_par_le_signal() const {
    std::_Exit(EXIT_FAILURE);
}

#endif

}  // namespace zelvo
