/*
 * Drives eng::TcpSocket over real loopback connections, with a Listener or raw system sockets as
 * the far end. The socket under test moves on only while eng::PollIo runs, so the tests wait
 * through PollWhile, which polls until a condition turns false or a time bound passes.
 * ConnectedAndAccepted builds on it to bring both ends up; after that a test reads and writes the
 * peer's descriptor directly and compares what each side saw. The cases cover exchange in both
 * directions, queued sends, the ways a connection ends, failed connects and reuse after Close.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "engine/io/poll.h"
#include "engine/io/tcp_socket.h"
#include "support/loopback_listener.h"
#include "support/refused_port.h"

namespace {

using State = eng::TcpSocket::State;

using support::Listener;

/// Polls frames while the condition is false, within a wall-clock bound.
template <class Condition>
bool PollWhile(Condition condition, double bound_seconds = 10) {
    // The steady clock keeps the bound right even when the system's wall clock is set during a
    // test.
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(bound_seconds);
    while (condition()) {
        // The condition is tested before the time, so a wait whose condition ends on the last poll
        // still succeeds. False means only that the bound passed.
        if (std::chrono::steady_clock::now() > until) return false;
        eng::PollIo();
    }
    return true;
}

/// Polls until the socket's connect has ended and, when it was made, the listener has taken
/// it; a failed connect ends the wait at once, so the next check shows the socket's error.
bool ConnectedAndAccepted(eng::TcpSocket &socket, Listener &listener) {
    // True also comes back for a connect that failed, so callers must check for State::Connected
    // before they use the peer.
    return PollWhile([&] {
        // The order matters: Accept is tried only once the state is Connected, and a failed state
        // makes both halves false, which ends the wait.
        return socket.state() == State::Connecting ||
               (socket.state() == State::Connected && !listener.Accept());
    });
}

/// Whether this system turns the name "localhost" into an address (a root with no hosts file
/// does not).
bool ResolvesLocalhost() {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const bool resolved = getaddrinfo("localhost", nullptr, &hints, &found) == 0;
    // The list belongs to the caller after a successful lookup; on failure the pointer is still
    // null and there is nothing to free.
    if (found) freeaddrinfo(found);
    return resolved;
}

TEST(TcpSocket, ConnectsByNameAndExchangesBytes) {
    if (!ResolvesLocalhost())
        GTEST_SKIP() << "this system resolves no name \"localhost\" (no hosts file?): no name to connect by";
    Listener listener;
    eng::TcpSocket socket;
    socket.Connect("localhost", listener.port());
    // No poll has run since Connect, so the attempt must still be open here, and a Send at this
    // point must be turned down rather than queued.
    EXPECT_EQ(socket.state(), State::Connecting);
    EXPECT_FALSE(socket.Send("too early"));
    ASSERT_TRUE(ConnectedAndAccepted(socket, listener));
    ASSERT_EQ(socket.state(), State::Connected) << socket.error();
    ASSERT_TRUE(socket.Send("ping"));
    char buffer[16] = {};
    std::string got;
    ASSERT_TRUE(PollWhile([&] {
        // Without MSG_DONTWAIT this call would block the thread that has to run PollIo, and the
        // bytes it waits for would never leave the socket. With nothing to read it returns -1 and
        // the loop polls again.
        ssize_t n = recv(listener.peer(), buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) got.append(buffer, std::size_t(n));
        return got.size() < 4;
    }));
    EXPECT_EQ(got, "ping");
    ASSERT_EQ(send(listener.peer(), "pong!", 5, 0), 5);
    std::vector<std::uint8_t> inbox;
    // TCP keeps no message boundaries, so the five bytes may come in pieces; waiting for all of
    // them lets the single Receive below take the whole answer.
    ASSERT_TRUE(PollWhile([&] { return socket.bytes_available() < 5; }));
    EXPECT_EQ(socket.Receive(inbox), 5u);
    EXPECT_EQ(std::string(inbox.begin(), inbox.end()), "pong!");
    EXPECT_EQ(socket.bytes_available(), 0u);
}

TEST(TcpSocket, LargeSendArrivesWholeAndInOrder) {
    Listener listener;
    // A small receive window keeps the system from swallowing the whole send at once, which the
    // check for pending bytes relies on.
    listener.ShrinkReceiveBuffer();
    eng::TcpSocket socket;
    socket.Connect("127.0.0.1", listener.port());
    ASSERT_TRUE(ConnectedAndAccepted(socket, listener));
    ASSERT_EQ(socket.state(), State::Connected) << socket.error();
    std::string big;
    // The 8 MiB pattern repeats every 253 bytes, which divides no power of two. A lost or swapped
    // 65536-byte block therefore shows: 65536 % 253 is 9, so the bytes after it would be off by
    // nine.
    for (int i = 0; i < (8 << 20); ++i) big += char(i % 253);
    ASSERT_TRUE(socket.Send(big));
    // Queued while the large send is still waiting, so it must come out behind it and not overtake
    // it.
    ASSERT_TRUE(socket.Send("tail"));
    eng::PollIo();
    // The system takes it in parts while the peer reads.
    EXPECT_GT(socket.bytes_pending(), 0u);
    std::string got;
    std::vector<char> buffer(1 << 16);
    ASSERT_TRUE(PollWhile([&] {
        ssize_t n = recv(listener.peer(), buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n > 0) got.append(buffer.data(), std::size_t(n));
        return got.size() < big.size() + 4;
    }));
    // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of 8 MiB.
    EXPECT_TRUE(got == big + "tail");
    EXPECT_EQ(socket.bytes_pending(), 0u);
}

TEST(TcpSocket, PeerThatGoesAwayClosesWithoutSigpipe) {
    Listener listener;
    eng::TcpSocket socket;
    socket.Connect("127.0.0.1", listener.port());
    ASSERT_TRUE(ConnectedAndAccepted(socket, listener));
    ASSERT_EQ(socket.state(), State::Connected) << socket.error();
    listener.ClosePeer();
    // Writing into a closed connection raises SIGPIPE unless the socket prevents it.
    std::string chunk(1 << 16, 'x');
    // One send is not enough: the first write after the peer has closed can still succeed, and
    // only the reset it provokes makes a later one fail. The state is read again after each Send
    // because that call may itself end the connection.
    ASSERT_TRUE(PollWhile([&] {
        if (socket.state() == State::Connected) socket.Send(chunk);
        return socket.state() == State::Connected;
    }));
    EXPECT_EQ(socket.state(), State::Closed);
    EXPECT_FALSE(socket.error().empty());
}

// An orderly close, a reset and a socket closed here tell apart how the connection ended.
TEST(TcpSocket, TellsAnOrderlyCloseFromAResetAndFromItsOwnClose) {
    using Loss = eng::TcpSocket::Loss;
    const struct {
        const char *how;
        Loss loss;
    } cases[] = {{"close", Loss::PeerClosed}, {"reset", Loss::ReceiveFailed}, {"own", Loss::None}};
    for (const auto &c : cases) {
        Listener listener;
        eng::TcpSocket socket;
        socket.Connect("127.0.0.1", listener.port());
        // Accept has to succeed before the case goes on, since ClosePeer and ResetPeer act on the
        // accepted end.
        ASSERT_TRUE(PollWhile([&] { return socket.state() == State::Connecting || !listener.Accept(); }));
        EXPECT_EQ(socket.loss(), Loss::None) << c.how;
        const std::string how = c.how;
        if (how == "close") listener.ClosePeer();
        if (how == "reset") listener.ResetPeer();
        if (how == "own") socket.Close();
        // For "own" the state has already left Connected, so this wait ends at once; the other two
        // need polls to notice the peer.
        ASSERT_TRUE(PollWhile([&] { return socket.state() == State::Connected; })) << c.how;
        EXPECT_EQ(socket.loss(), c.loss) << c.how;
    }
}

TEST(TcpSocket, ConnectFailuresAreReported) {
    support::RefusedPort unused;
    ASSERT_GT(unused.port(), 0);
    const struct {
        const char *host;
        std::uint16_t port;
        const char *error;
    } cases[] = {
        {"127.0.0.1", std::uint16_t(unused.port()), "cannot connect"},
        {"no-such-host.invalid", 80, "cannot resolve"},
    };
    for (const auto &c : cases) {
        eng::TcpSocket socket;
        socket.Connect(c.host, c.port);
        // The longer bound leaves room for a slow name lookup. The top-level name "invalid" is
        // reserved and never resolves.
        ASSERT_TRUE(PollWhile([&] { return socket.state() == State::Connecting; }, 30)) << c.host;
        EXPECT_EQ(socket.state(), State::Failed) << c.host;
        EXPECT_NE(socket.error().find(c.error), std::string::npos) << socket.error();
    }
}

TEST(TcpSocket, ConnectionNotMadeInTimeFails) {
    // A listener that never accepts and whose queue is full drops further handshakes.
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // Port 0 in the address lets the system choose one, which getsockname reads back below. With a
    // backlog of 0 the queue is full after very few connections, and the three fillers take that
    // room.
    ASSERT_EQ(listen(listener, 0), 0);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    std::vector<int> fillers;
    for (int i = 0; i < 3; ++i) {
        // Non-blocking, because a filler whose handshake is dropped would otherwise hold up the
        // test in connect. These calls must also stay above the TcpSocket named socket, which
        // hides the system function from there on.
        int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        connect(filler, reinterpret_cast<sockaddr *>(&address), sizeof address);
        fillers.push_back(filler);
    }
    eng::TcpSocket socket;
    // The attempt gets 0.3 seconds, far below PollWhile's ten, so the socket's own limit has to
    // end the wait.
    socket.Connect("127.0.0.1", ntohs(address.sin_port), 0.3);
    ASSERT_TRUE(PollWhile([&] { return socket.state() == State::Connecting; }));
    EXPECT_EQ(socket.state(), State::Failed);
    EXPECT_EQ(socket.error(), "connection timed out");
    for (int filler : fillers) close(filler);
    close(listener);
}

TEST(TcpSocket, CloseDropsTheConnectionAndAllowsReconnect) {
    Listener listener;
    eng::TcpSocket socket;
    socket.Connect("127.0.0.1", listener.port());
    ASSERT_TRUE(ConnectedAndAccepted(socket, listener));
    ASSERT_EQ(socket.state(), State::Connected) << socket.error();
    socket.Close();
    EXPECT_EQ(socket.state(), State::Closed);
    EXPECT_FALSE(socket.Send("x"));
    char byte;
    // recv gives 0 only at the end of the stream and -1 while nothing has arrived, so the loop
    // runs until the peer sees the close.
    ASSERT_TRUE(PollWhile([&] { return recv(listener.peer(), &byte, 1, MSG_DONTWAIT) != 0; }));
    listener.ClosePeer();
    // The same object connects again, so nothing left from the closed connection may get in the
    // way.
    socket.Connect("127.0.0.1", listener.port());
    ASSERT_TRUE(ConnectedAndAccepted(socket, listener));
    EXPECT_EQ(socket.state(), State::Connected) << socket.error();
}

}  // namespace
