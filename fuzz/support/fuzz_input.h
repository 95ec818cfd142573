// The shape of the inputs of the program targets: the file a program runs from, then its
// control bytes (machine settings, keys, clicks), then one byte that gives their count. Kept at
// the end, the control bytes survive the insertions and cuts that a fuzzer makes in the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz {

// Control bytes read front to back; past the end every read gives 0 and reports it.
class ControlBytes {
  public:
    ControlBytes() = default;
    ControlBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool empty() const { return next_ == size_; }
    bool take(uint8_t* byte) {
        if (next_ == size_) {
            *byte = 0;
            return false;
        }
        *byte = data_[next_++];
        return true;
    }
    uint8_t next() {
        uint8_t byte = 0;
        take(&byte);
        return byte;
    }
    uint16_t next16() {
        const uint8_t low = next();
        return static_cast<uint16_t>(low | next() << 8);
    }

  private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t next_ = 0;
};

struct FramedInput {
    std::vector<uint8_t> file;
    ControlBytes control;
};

// FILE ++ CONTROL ++ [length of CONTROL]; a count larger than the input leaves the file empty.
inline FramedInput split_input(const uint8_t* data, size_t size) {
    FramedInput in;
    if (size == 0) return in;
    const size_t body = size - 1;
    const size_t control = data[body] < body ? data[body] : body;
    in.file.assign(data, data + (body - control));
    in.control = ControlBytes(data + (body - control), control);
    return in;
}

// The inverse, for the seed corpus.
inline std::vector<uint8_t> join_input(const std::vector<uint8_t>& file,
                                       const std::vector<uint8_t>& control) {
    std::vector<uint8_t> out = file;
    out.insert(out.end(), control.begin(), control.end());
    out.push_back(static_cast<uint8_t>(control.size()));
    return out;
}

}  // namespace fuzz
