// NodeBytes: the bytes a node of a form tree holds (a value's tagged bytes, a source line), in
// sixteen bytes: a view into a buffer that the tree keeps (FormTree::buffers) for what was read,
// or a copy of its own for what was made or changed. Copying a view copies the view; copying
// bytes of its own copies them.
#ifndef LINTARK_FORMTREE_NODE_BYTES_H_
#define LINTARK_FORMTREE_NODE_BYTES_H_

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace lintark {

class NodeBytes {
 public:
  NodeBytes() = default;
  /// A copy of `bytes` of its own.
  NodeBytes(std::string_view bytes) { Own(bytes); }  // NOLINT: bytes are assigned as strings are
  NodeBytes(const std::string& bytes) : NodeBytes(std::string_view(bytes)) {}  // NOLINT
  NodeBytes(const char* bytes) : NodeBytes(std::string_view(bytes)) {}  // NOLINT
  /// A view of `bytes`, which whoever keeps the node keeps alive (a buffer of its tree).
  static NodeBytes ViewOf(std::string_view bytes) {
    NodeBytes view;
    view.data_ = bytes.data();
    view.size_ = bytes.size();
    return view;
  }

  NodeBytes(const NodeBytes& other) {
    if (other.owned()) {
      Own(other);
    } else {
      data_ = other.data_;
      size_ = other.size_;
    }
  }
  NodeBytes(NodeBytes&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  NodeBytes& operator=(const NodeBytes& other) {
    if (this != &other) *this = NodeBytes(other);
    return *this;
  }
  NodeBytes& operator=(NodeBytes&& other) noexcept {
    if (this != &other) {
      Release();
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
    }
    return *this;
  }
  ~NodeBytes() { Release(); }

  operator std::string_view() const { return {data_, size()}; }  // NOLINT: read as a view
  operator std::string() const { return str(); }                 // NOLINT: or as a copy
  std::string_view view() const { return {data_, size()}; }
  std::string str() const { return std::string(view()); }
  const char* data() const { return data_; }
  std::size_t size() const { return static_cast<std::size_t>(size_ & ~kOwnedBit); }
  bool empty() const { return size() == 0; }
  const char* begin() const { return data_; }
  const char* end() const { return data_ + size(); }
  std::size_t find(std::string_view part, std::size_t from = 0) const {
    return view().find(part, from);
  }
  std::size_t find(char c, std::size_t from = 0) const { return view().find(c, from); }
  char operator[](std::size_t i) const { return data_[i]; }
  char front() const { return data_[0]; }
  char back() const { return data_[size() - 1]; }
  bool starts_with(std::string_view prefix) const { return view().starts_with(prefix); }
  bool starts_with(char c) const { return view().starts_with(c); }
  bool ends_with(std::string_view suffix) const { return view().ends_with(suffix); }
  bool ends_with(char c) const { return view().ends_with(c); }
  void clear() { *this = NodeBytes(); }

  friend bool operator==(const NodeBytes& a, const NodeBytes& b) { return a.view() == b.view(); }
  friend bool operator==(const NodeBytes& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const NodeBytes& a, const std::string& b) { return a.view() == b; }
  friend bool operator==(const NodeBytes& a, const char* b) { return a.view() == b; }
  friend auto operator<=>(const NodeBytes& a, const NodeBytes& b) { return a.view() <=> b.view(); }

  // Joined to a text as a string is.
  friend std::string operator+(std::string a, const NodeBytes& b) { return a.append(b.view()); }
  friend std::string operator+(const char* a, const NodeBytes& b) { return std::string(a) + b; }
  friend std::string operator+(char a, const NodeBytes& b) { return std::string(1, a) + b; }
  friend std::string operator+(const NodeBytes& a, std::string_view b) {
    return a.str().append(b);
  }
  friend std::string operator+(const NodeBytes& a, const char* b) { return a.str().append(b); }
  friend std::string operator+(const NodeBytes& a, char b) { return a.str() + b; }

 private:
  // The top bit of size_ tells bytes of its own, so that a node's bytes take sixteen bytes
  // whatever their size.
  static constexpr std::uint64_t kOwnedBit = std::uint64_t{1} << 63;

  bool owned() const { return (size_ & kOwnedBit) != 0; }
  void Own(std::string_view bytes) {
    size_ = bytes.size();
    if (bytes.empty()) return;
    char* copy = new char[bytes.size()];
    std::memcpy(copy, bytes.data(), bytes.size());
    data_ = copy;
    size_ |= kOwnedBit;
  }
  void Release() {
    if (owned()) delete[] data_;
    data_ = nullptr;
    size_ = 0;
  }

  const char* data_ = nullptr;
  std::uint64_t size_ = 0;
};

}  // namespace lintark

#endif  // LINTARK_FORMTREE_NODE_BYTES_H_
