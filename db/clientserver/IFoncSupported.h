// IFoncSupported: what the peer of a client/server exchange supports, asked
// by the writers and readers of the client/server forms.
#pragma once

namespace vj {

class IFoncSupported {
 public:
  // Capabilities the engine's forms test.
  static constexpr int kFONC_VIGNETTES = 9;     // thumbnails of server memos
  static constexpr int kFONC_UNICODE = 106;     // strings travel in UTF-8
  virtual ~IFoncSupported() = default;
  virtual bool bIsFoncSupported(int n) const = 0;
  // The peer's computer name for messages.
  virtual const wchar_t* vpszGetPeerComputerName() const = 0;
};

}  // namespace vj
