/*
 * Runs TCP connections on one process-wide asio context, which a poller advances without waiting.
 * Connect chains resolving, connecting and the first read; from then on the read and write
 * handlers each start their own next operation. The public methods work on the state, inbox and
 * outbox that these handlers fill and drain. Each handler holds the shared Impl and the attempt
 * number it started under, and Reset raises that number, so late results of an earlier connection
 * are ignored.
 */
#include "engine/io/tcp_socket.h"

#include <asio.hpp>
#include <chrono>
#include <deque>

#include "engine/io/poll.h"

namespace eng {
namespace {

/// The process's I/O context; PollIo runs its ready handlers without waiting.
/// It is never destroyed: sockets still held at exit must not outlive their context.
asio::io_context &Context() {
    static asio::io_context *context = new asio::io_context();
    static int poller = AddPoller([] {
        // A context that runs out of work stops, and poll on a stopped context returns at once.
        // Restarting it lets operations begun since the last frame run.
        context->restart();
        context->poll();
    });
    (void)poller;
    return *context;
}

constexpr std::size_t kReadChunk = 64 * 1024;

}  // namespace

// Must be owned by a shared_ptr, since the handlers take shared_from_this. They keep the sockets
// and buffers alive while an operation is pending, even after the TcpSocket is gone.
struct TcpSocket::Impl : std::enable_shared_from_this<TcpSocket::Impl> {
    asio::ip::tcp::resolver resolver{Context()};
    asio::ip::tcp::socket socket{Context()};
    asio::steady_timer timer{Context()};
    State state = State::Idle;
    std::string error;
    Loss loss = Loss::None;
    std::vector<std::uint8_t> inbox;
    // Adding at the back of a deque leaves its other elements in place, so Send may queue more
    // while the system still reads from the front string.
    std::deque<std::string> outbox;
    std::size_t sent_of_front = 0;  ///< Bytes of outbox.front() already written.
    // True while a write is in flight. It keeps writes to one at a time, which preserves the order
    // of the bytes.
    bool writing = false;
    unsigned attempt = 0;  ///< Handlers of an earlier connection ignore their results.
    // Filled by the one pending read; its handler copies the bytes out before it starts the next.
    std::array<std::uint8_t, kReadChunk> chunk{};

    // Ends whatever is in progress but leaves state, error, loss and inbox to the caller, so bytes
    // already received can still be read after a close.
    void Reset() {
        // Cancelled operations still call their handlers later, in another poll. The new number
        // makes them return before they touch the next connection.
        ++attempt;
        asio::error_code ignored;
        resolver.cancel();
        timer.cancel();
        // Errors are ignored here because the socket may not be open or connected yet.
        socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
        outbox.clear();
        sent_of_front = 0;
        writing = false;
    }

    void Fail(State to, std::string why, Loss how = Loss::None) {
        // A connection that has already ended keeps its first reason.
        if (state == State::Failed || state == State::Closed) return;
        Reset();
        state = to;
        error = std::move(why);
        loss = how;
    }

    void Connect(const std::string &host, std::uint16_t port, double timeout) {
        Reset();
        inbox.clear();
        error.clear();
        loss = Loss::None;
        state = State::Connecting;
        // Taken after Reset, so it is the number of this connection and not of the one just ended.
        unsigned mine = attempt;
        auto self = shared_from_this();
        if (timeout > 0) {
            timer.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(timeout)));
            timer.async_wait([self, mine](const asio::error_code &ec) {
                // Cancelling the timer cannot recall a handler that is already queued with
                // success; the state test keeps such a one from failing a connection that was just
                // made.
                if (ec || mine != self->attempt || self->state != State::Connecting) return;
                self->Fail(State::Failed, "connection timed out");
            });
        }
        resolver.async_resolve(
            host, std::to_string(port),
            [self, mine, host](const asio::error_code &ec, asio::ip::tcp::resolver::results_type results) {
                if (mine != self->attempt) return;
                if (ec) return self->Fail(State::Failed, "cannot resolve " + host + ": " + ec.message());
                // Tries the resolved addresses in turn until one accepts; an error here means that
                // none did.
                asio::async_connect(
                    self->socket, results,
                    [self, mine](const asio::error_code &ec, const asio::ip::tcp::endpoint &) {
                        if (mine != self->attempt) return;
                        if (ec) return self->Fail(State::Failed, "cannot connect: " + ec.message());
                        self->timer.cancel();
                        asio::error_code ignored;
                        // Sends small writes at once instead of holding them back to be merged.
                        // The connection works without it, so a failure is ignored.
                        self->socket.set_option(asio::ip::tcp::no_delay(true), ignored);
                        self->state = State::Connected;
                        self->Read();
                        self->Write();
                    });
            });
    }

    void Read() {
        auto self = shared_from_this();
        unsigned mine = attempt;
        socket.async_read_some(asio::buffer(chunk), [self, mine](const asio::error_code &ec, std::size_t n) {
            if (mine != self->attempt) return;
            // Stored before the error is looked at, so the inbox holds everything that arrived by
            // the time the state turns Closed.
            self->inbox.insert(self->inbox.end(), self->chunk.begin(),
                               self->chunk.begin() + std::ptrdiff_t(n));
            if (ec == asio::error::eof)
                return self->Fail(State::Closed, "closed by the peer", Loss::PeerClosed);
            if (ec) return self->Fail(State::Closed, "connection lost: " + ec.message(), Loss::ReceiveFailed);
            self->Read();
        });
    }

    void Write() {
        // Called after each Send and each finished write; it does nothing while a write is
        // pending, as that write's handler calls it again.
        if (writing || outbox.empty() || state != State::Connected) return;
        writing = true;
        auto self = shared_from_this();
        unsigned mine = attempt;
        const std::string &front = outbox.front();
        socket.async_write_some(asio::buffer(front.data() + sent_of_front, front.size() - sent_of_front),
                                [self, mine](const asio::error_code &ec, std::size_t n) {
                                    if (mine != self->attempt) return;
                                    self->writing = false;
                                    if (ec)
                                        return self->Fail(State::Closed, "send failed: " + ec.message(),
                                                          Loss::SendFailed);
                                    // The system may take only part of what was offered.
                                    self->sent_of_front += n;
                                    // If the system takes 6 bytes of a 10-byte front, the next
                                    // write offers the 4 from offset 6; the string is removed once
                                    // the count reaches 10.
                                    if (self->sent_of_front == self->outbox.front().size()) {
                                        self->outbox.pop_front();
                                        self->sent_of_front = 0;
                                    }
                                    self->Write();
                                });
    }
};

TcpSocket::TcpSocket() : impl_(std::make_shared<Impl>()) {}

TcpSocket::~TcpSocket() {
    // Pending handlers hold the state; they see the new attempt number and do nothing.
    impl_->Reset();
}

void TcpSocket::Connect(std::string_view host, std::uint16_t port, double timeout_seconds) {
    impl_->Connect(std::string(host), port, timeout_seconds);
}

bool TcpSocket::Send(std::string_view bytes) {
    if (impl_->state != State::Connected) return false;
    // Nothing is queued for an empty text, but it still counts as sent on a connected socket.
    if (bytes.empty()) return true;
    impl_->outbox.emplace_back(bytes);
    impl_->Write();
    return true;
}

// Works in any state, so what came before a loss can still be fetched. The inbox is emptied here
// and by the next Connect.
std::size_t TcpSocket::Receive(std::vector<std::uint8_t> &out) {
    std::size_t n = impl_->inbox.size();
    out.insert(out.end(), impl_->inbox.begin(), impl_->inbox.end());
    impl_->inbox.clear();
    return n;
}

void TcpSocket::Close() {
    // A socket that was never connected stays Idle instead of turning Closed.
    if (impl_->state == State::Idle) return;
    impl_->Reset();
    impl_->state = State::Closed;
    impl_->loss = Loss::None;
}

TcpSocket::State TcpSocket::state() const { return impl_->state; }
const std::string &TcpSocket::error() const { return impl_->error; }
TcpSocket::Loss TcpSocket::loss() const { return impl_->loss; }
std::size_t TcpSocket::bytes_available() const { return impl_->inbox.size(); }

std::size_t TcpSocket::bytes_pending() const {
    std::size_t n = 0;
    for (const auto &bytes : impl_->outbox) n += bytes.size();
    // Strings of 10 and 5 bytes with 6 already written give 9. An empty outbox goes with a count
    // of 0, so the subtraction cannot wrap.
    return n - impl_->sent_of_front;
}

}  // namespace eng
