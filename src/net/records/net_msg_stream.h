#pragma once
/// Pooled protocol streams: an input stream re-pointed at a record's body for a reply
/// handler, and an output stream that serialises a request into its memory buffer. Both
/// are taken and given back on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "net/records/msg_pool.h"
#include "protocol/message.h"

namespace NetWork {

class NetMsgInStream {
public:
    static MsgPool<NetMsgInStream> Pool;

    NetMsgInStream();
    ~NetMsgInStream();

    /// Installs the pool's actions; running it again changes nothing.
    static void Initialize();
    static void ClearPool() { Pool.ClearPool(); }
    static std::shared_ptr<NetMsgInStream> Get();
    /// Null or an object already pooled is ignored.
    static void Recycle(const std::shared_ptr<NetMsgInStream> &stream);

    /// Points the coded stream at `length` bytes of `buffer` from `offset`.
    void Reset(const std::uint8_t *buffer, int offset, int length);
    protocol::InputStream &codedStream();
    /// The bytes the coded stream reads, as set by Reset.
    std::span<const std::uint8_t> Bytes() const { return bytes_; }

    std::string memoryStream;  ///< The idle source of the coded stream.
    bool isInPool = false;

private:
    struct Coded;
    std::unique_ptr<Coded> coded_;
    std::span<const std::uint8_t> bytes_;
};

class NetMsgOutStream {
public:
    static MsgPool<NetMsgOutStream> Pool;

    NetMsgOutStream();
    ~NetMsgOutStream();

    static void Initialize();
    static void ClearPool() { Pool.ClearPool(); }
    static std::shared_ptr<NetMsgOutStream> Get();
    static void Recycle(const std::shared_ptr<NetMsgOutStream> &stream);

    protocol::OutputStream &codedStream();
    /// Writes what the coded stream holds into memoryStream.
    void Flush();
    /// Empties memoryStream and starts the coded stream again at its start.
    void Reset();

    std::string memoryStream;
    bool isInPool = false;

private:
    struct Coded;
    std::unique_ptr<Coded> coded_;
};

/// A pooled memory buffer with the duplicate check by membership.
class NetMsgMemoryStream {
public:
    static MsgPool<NetMsgMemoryStream> Pool;
    static void Initialize();
    static void ClearPool() { Pool.ClearPool(); }
    static std::shared_ptr<NetMsgMemoryStream> Get() { return Pool.Get(); }
    static void Recycle(const std::shared_ptr<NetMsgMemoryStream> &stream) { Pool.Recycle(stream, true); }
    void Dispose() { memoryStream.clear(); }

    std::string memoryStream;
};

/// A pool of messages of one class, registered as the class's parser pool while it lives,
/// so that pooled parses of T draw from it. The reset action, once set, also disposes.
template <class T>
class NetMsgObjectPool : public protocol::ObjectPool<T> {
public:
    NetMsgObjectPool() {
        pool_.SetCreateAction([] { return std::make_shared<T>(); });
        T::Parser.SetPool(this);
    }
    ~NetMsgObjectPool() override {
        // The parser must not keep a pool that is gone.
        if (T::Parser.Pool() == this) T::Parser.SetPool(nullptr);
    }
    NetMsgObjectPool(const NetMsgObjectPool &) = delete;
    NetMsgObjectPool &operator=(const NetMsgObjectPool &) = delete;

    std::shared_ptr<T> Get() override { return pool_.Get(); }
    void Recycle(const std::shared_ptr<T> &t) override { pool_.Recycle(t, true); }
    void OnRecycle(std::function<void(T &)> action) {
        pool_.SetRecycleAction(action);
        pool_.SetDisposeAction(std::move(action));
    }
    std::size_t Count() const { return pool_.Count(); }

private:
    MsgPool<T> pool_;
};

/// The set-up of the message pools; none needs more than its own Initialize today.
class NetMsgPoolManager {
public:
    static void Initialize() {}
};

}  // namespace NetWork
