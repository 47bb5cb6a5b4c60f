/*
 * Owns one aligned heap block behind an array-like interface: allocate() frees any old block,
 * takes a new one and zeroes it, and the destructor frees the last.
 */
#pragma once
// A zeroed float array on a 32-byte boundary, sized once at set-up.

#include <cstddef>
#include <cstring>
#include <new>

class AlignedBuffer {
 public:
  AlignedBuffer() = default;
  explicit AlignedBuffer(size_t n) { allocate(n); }
  ~AlignedBuffer() { release(); }
  // Copying is off because two owners of data_ would free it twice.
  AlignedBuffer(const AlignedBuffer&) = delete;
  AlignedBuffer& operator=(const AlignedBuffer&) = delete;

  void allocate(size_t n) {
    release();
    data_ = static_cast<float*>(::operator new[](n * sizeof(float), std::align_val_t(kAlign)));
    size_ = n;
    clear();
  }
  void clear() {
    if (data_) std::memset(data_, 0, size_ * sizeof(float));
  }
  float* data() { return data_; }
  const float* data() const { return data_; }
  size_t size() const { return size_; }
  // No bounds check: i must be below size().
  float& operator[](size_t i) { return data_[i]; }
  float operator[](size_t i) const { return data_[i]; }

 private:
  static constexpr size_t kAlign = 32;
  void release() {
    // Memory from the aligned new[] must go back through the aligned delete[] with the same
    // alignment.
    if (data_) ::operator delete[](data_, std::align_val_t(kAlign));
    data_ = nullptr;
    size_ = 0;
  }
  float* data_ = nullptr;
  size_t size_ = 0;
};
