#pragma once
// The serialisation stream of a view: the owner writes its state value by value, a reader
// takes the values back in the same order and types. A component that takes part derives
// from NetworkObservable and is observed by its view (all observable components of the
// view's object unless the view names its own list).
//
// Offline there is nobody to read, so the networking layer never runs serialisation ticks
// on its own. NetworkView::SerializeView runs one on demand: write one view's state into a
// stream, turn it into a reader and read it into another copy (round-trip tests do this).
// Reading past the end, or a value of another type, is logged and gives the default.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "net/RpcValue.h"

namespace net {

struct RpcInfo;

class NetworkStream {
public:
    explicit NetworkStream(bool isWriting) : writing(isWriting) {}
    // A reader over the values of a written stream.
    static NetworkStream ReaderOf(const NetworkStream& written);

    bool IsWriting() const { return writing; }
    bool IsReading() const { return !writing; }

    void SendNext(RpcValue value);
    // The next value (null, logged, past the end or on a writing stream).
    RpcValue ReceiveNext();
    template <class T>
    T ReceiveNext(T def);
    // Writes `value` when writing, reads into it when reading.
    template <class T>
    void Serialize(T& value);

    size_t Count() const { return values.size(); }
    size_t ReadPosition() const { return readIndex; }
    const std::vector<RpcValue>& Values() const { return values; }

private:
    void ReportTypeMismatch(const char* expected, const RpcValue& got) const;

    bool writing;
    std::vector<RpcValue> values;
    size_t readIndex = 0;
};

class NetworkObservable {
public:
    virtual ~NetworkObservable() = default;
    virtual void OnNetworkSerializeView(NetworkStream& stream, const RpcInfo& info) = 0;
};

template <class T>
T NetworkStream::ReceiveNext(T def) {
    RpcValue v = ReceiveNext();
    if (v.IsNull()) return def;
    if (auto decoded = RpcDecoder<T>::Decode(v)) return std::move(*decoded);
    ReportTypeMismatch(RpcTypeName<T>(), v);
    return def;
}

template <class T>
void NetworkStream::Serialize(T& value) {
    if (writing)
        SendNext(RpcValue(value));
    else
        value = ReceiveNext<T>(value);
}

}  // namespace net
