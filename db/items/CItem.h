// CItem: the description of one item (column) of a table: name, types,
// size and dimension, its place in the record, its key options and
// components, its options word, computed column and default expressions,
// collation and locale, thumbnails. An empty one is object 75 of the
// engine's pQueryProxy. The values and their conversions come with the
// items and records of the engine; this is what the files store of it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class CItem {
 public:
  // Item types.
  enum eTYPE : u16 {
    TYPE_TEXTE = 1,
    TYPE_MEMO_TEXTE = 12,
    TYPE_MEMO_BINAIRE = 13,
    TYPE_UNICODE = 20,
    TYPE_MEMO_UNICODE = 21,
    TYPE_DECIMAL = 22,
    TYPE_ENUMERATION = 23,
    TYPE_COMBINAISON = 24,
  };
  // Engine types of the enumerations and combinations.
  static constexpr u16 QBTYPE_ENUMERATION = 42;
  static constexpr u16 QBTYPE_COMBINAISON = 43;
  // Analysis types of the automatic identifiers.
  static constexpr u16 kANALYSE_IDAUTO_8 = 24;
  static constexpr u16 kANALYSE_IDAUTO = 38;
  // Key flags word: the stored bits, and the two sort bits of a Unicode key.
  static constexpr u16 kCLE_PRIMAIRE = 0x8000;
  static constexpr u16 kCLE_UNIQUE = 0x4000;
  static constexpr u16 kCLE_DOUBLONS = 0x2000;
  static constexpr u16 kCLE_COMPOSEE = 0x1000;
  static constexpr u16 kCLE_ASCENDANT = 0x0800;
  static constexpr u16 kCLE_DESCENDANT = 0x0400;
  static constexpr u16 kCLE_IGNORE_CASSE = 0x0080;
  static constexpr u16 kCLE_IGNORE_PONCTUATION = 0x0040;
  static constexpr u16 kCLE_IGNORE_ACCENTS = 0x0020;
  static constexpr u16 kCLE_TRI_RAPIDE = 0x0001;
  static constexpr u16 kCLE_TRI_BINAIRE = 0x0002;
  // Content flags: bit 12, the item is not stored in the record.
  static constexpr u16 kCONTENU_NON_STOCKE = 0x1000;
  // Options word.
  static constexpr u32 kOPTION_NULL_REFUSE = 0x10000000;
  static constexpr u32 kOPTIONS_GARDEES = 0x80000000 | 0x20000000 | 0x10000000 | 0x02000000;
  // Computed-column flags.
  static constexpr u8 kCALCULE = 0x08;
  static constexpr u8 kCALCULE_STOCKE = 0x10;

  // One component of a composed key: the physical index of its item, and
  // its own key flags.
  struct STComposante {
    u16 nIndicePhysique;
    u16 wFlags;
  };
  // One default value given by an expression, per array element.
  struct STDefautExpression {
    bool bPresente = false;
    bool bGenre = false;  // the expression's kind flag
    std::wstring sExpression;
  };
  using STThumbnail = std::array<u16, 6>;  // _stTHUMBNAILTYPE

  CItem() = default;
  CItem(const wchar_t* pszNom, u16 nType, u16 nTaille, u8 nDimension = 1)
      : m_sNom(pszNom != nullptr ? pszNom : L""), m_nType(nType), m_nTaille(nTaille), m_nDimension(nDimension) {}
  virtual ~CItem() = default;

  // ---- Identity and storage.
  std::wstring m_sNom;
  std::wstring m_sLegende;       // caption
  std::string m_sGUID;           // the item's identifier as text (32 characters)
  u16 m_nTypeAnalyse = 0;
  u16 m_nType = 0;
  u16 m_nTaille = 0;             // one element; a composed key: the sum of its components
  u8 m_nDimension = 1;
  u16 m_nIndiceLogique = 0;
  u16 m_nIndicePhysique = 0;     // position in the description
  u32 m_nOffset = 0;             // in the record's data, when stored
  int m_nIndiceNull = -1;        // index among the stored items; -1 when not stored
  u16 m_wContenu = 0;            // content flags
  // ---- Key.
  bool m_bCle = false;
  u16 m_wCle = 0;                // key flags word
  int m_nIndiceCle = -1;
  u32 m_nTailleCle = 0;
  std::vector<STComposante> m_tabComposantes;
  // ---- Options, computed columns, defaults.
  u32 m_nOptions = 0;
  int m_nTimestamp = 0;          // timestamp type 0, 1 or 2
  std::vector<STThumbnail> m_tabThumbnails;
  bool m_bGardeThumbnails = false;
  u8 m_byCalcule = 0;
  std::wstring m_sExpression;    // computed column
  bool m_bVolatileNatif = false; // a computed column of the volatile native kind
  std::vector<STDefautExpression> m_tabDefauts;
  // ---- Unicode and decimal.
  std::wstring m_sCollation;
  std::wstring m_sLocaleDecrite;
  u32 m_nChiffresEntiers = 0;
  u32 m_nChiffresDecimaux = 0;

  bool bStocke() const { return (m_wContenu & kCONTENU_NON_STOCKE) == 0; }
  bool bComposedKey() const { return (m_wCle & kCLE_COMPOSEE) != 0; }
  bool bIsUnicode() const { return m_nType == TYPE_UNICODE || m_nType == TYPE_MEMO_UNICODE; }
  bool bEnumerationOrCombination() const { return m_nType == TYPE_ENUMERATION || m_nType == TYPE_COMBINAISON; }
  bool bIsIdAuto() const { return m_nTypeAnalyse == kANALYSE_IDAUTO_8 || m_nTypeAnalyse == kANALYSE_IDAUTO; }
  bool bIsComputed() const { return (m_byCalcule & kCALCULE) != 0; }
  bool bNullRefuse() const { return (m_nOptions & kOPTION_NULL_REFUSE) != 0; }
  // Bytes the item takes in the record.
  u32 nGetTailleDisque() const { return static_cast<u32>(m_nDimension) * m_nTaille; }
  void SetAscendant(bool b) { m_wCle = b ? (m_wCle | kCLE_ASCENDANT) : (m_wCle & ~kCLE_ASCENDANT); }
  bool bAscendant() const { return (m_wCle & kCLE_ASCENDANT) != 0; }
};

}  // namespace vj
