/*
 * Holds a run of values that one side appends and another takes back in order; use in the wrong
 * direction is logged and leaves the values unchanged.
 */
#include "net/NetworkStream.h"

#include "engine/Log.h"

namespace net {

NetworkStream NetworkStream::ReaderOf(const NetworkStream& written) {
    NetworkStream reader(false);
    // Copied, so the written stream stays intact and the reader starts at position 0.
    reader.values = written.values;
    return reader;
}

void NetworkStream::SendNext(RpcValue value) {
    if (!writing) {
        engine::Debug::LogError("NetworkStream: SendNext on a reading stream; the value is dropped");
        return;
    }
    values.push_back(std::move(value));
}

RpcValue NetworkStream::ReceiveNext() {
    if (writing) {
        engine::Debug::LogError("NetworkStream: ReceiveNext on a writing stream");
        return {};
    }
    if (readIndex >= values.size()) {
        engine::Debug::LogError("NetworkStream: read past the end (" + std::to_string(values.size()) +
                                " values were written)");
        return {};
    }
    return values[readIndex++];
}

void NetworkStream::ReportTypeMismatch(const char* expected, const RpcValue& got) const {
    // readIndex has already moved past the rejected value, so the first value is reported as 1.
    engine::Debug::LogError("NetworkStream: value " + std::to_string(readIndex) + " is " + got.TypeName() +
                            ", read as " + expected + "; the default is used");
}

}  // namespace net
