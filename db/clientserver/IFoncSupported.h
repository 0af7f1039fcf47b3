// IFoncSupported: what the peer of a client/server exchange supports, asked
// by the writers and readers of the client/server forms.
#pragma once

namespace vj {

class IFoncSupported {
 public:
  // Capabilities the engine's forms test.
  static constexpr int kFONC_VIGNETTES = 9;     // thumbnails of server memos; the properties word of items
  static constexpr int kFONC_LEGENDE = 13;      // the caption of items
  static constexpr int kFONC_LOCALE_UNICODE = 25;  // the Unicode locale; Unicode and decimal items
  static constexpr int kFONC_TAILLE_CLE = 32;   // the key size of items
  static constexpr int kFONC_LOCALE_DECRITE = 33;  // the described Unicode locale
  static constexpr int kFONC_UNICODE = 106;     // strings travel in UTF-8
  static constexpr int kFONC_TRI_BINAIRE_RAPIDE = 109;  // Unicode keys in the binary or fast sort
  static constexpr int kFONC_ENUM_COMB = 124;   // enumeration and combination items
  static constexpr int kFONC_CALCULE = 126;     // computed columns and computed default values
  static constexpr int kFONC_TAILLE_COMPOSEE = 130;  // composed keys sized by their stored components
  virtual ~IFoncSupported() = default;
  virtual bool bIsFoncSupported(int n) const = 0;
  // The peer's computer name for messages.
  virtual const wchar_t* vpszGetPeerComputerName() const = 0;
};

}  // namespace vj
