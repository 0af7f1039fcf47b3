// The item type table: for each engine item type (eQBTYPES) its fixed
// properties (default size in the record, digits of its default display
// mask, the resource id of its display name, a flag word, the machine value
// type its values take in the language), with the small static rules of the
// same vocabulary: machine type back to engine type, widest text of a value,
// display masks in long and compressed form, which item types and
// connections a kind of table accepts.
//
// Life: absent, then built and filled by TYPERUB_Init (callers ask
// TYPERUB_bEstInit first), then read only by any thread, then destroyed by
// TYPERUB_Term. Init and Term are serialised by one lock and the table is
// published through an atomic pointer, so that a late Init from two threads
// builds one table; a lookup that runs while Term destroys the table is the
// caller's fault, as for every process-wide table torn down at the end.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "util/containers/CTemplateHashTable.h"
#include "util/containers/HashKeyKinds.h"
#include "util/platform/VJTypes.h"

namespace vj {

// Engine item types (the values the analysis and the data files keep).
using eQBTYPES = u32;

// One row of the table, plain data in this order.
struct CInfoType {
  // Flag bits that the code tests.
  static constexpr u32 kTEXTE = 0x1;
  static constexpr u32 kMEMO_TEXTE = 0x8;
  static constexpr u32 kIDAUTO = 0x400;
  static constexpr u32 kNON_SIGNE = 0x1000;
  // The characters that count as a sign in a display mask.
  static const wchar_t* const m_pszSigne;

  i16 nTaille;          // default bytes in a record
  u8 nChiffresEntiers;  // digits before the separator of the default mask
  u8 nChiffresDecimaux; // digits after it
  u32 nIdRes;           // display name in the engine's message resources
  u32 dwFlags;
  u16 wTypeKL;          // machine value type
  eQBTYPES eType;       // the key of the row

  // The display name: the message of the row's resource id in the running
  // library's resources (the engine's hold them; empty when they have none).
  std::wstring clNomType() const;
  // Resource id of the display name for an item of that size: only the time
  // row (11) varies with its size.
  u32 nGetIDResTailleVariable(int nTaille) const;
  // The machine value type; an automatic identifier gives the signed 32-bit
  // integer (8) in file kinds 0, 3, 7, 8 and in file format 102.
  u16 eGetKLType(u16 nGenreFichier, u16 nFormatFichier) const;

  // ---- Display masks.
  // "±" when signed, one "9" per integer digit with a blank after the digit
  // whenever the digits still to write (it included) are 4, 7, 10...; then
  // "," and the decimal digits when there are any.
  static std::wstring s_clGetFormat(int nEntiers, int nDecimales, bool bSigne);
  // The row's mask: signed unless the row is unsigned.
  std::wstring clGetFormat() const;
  // Counts the digits before and after the first ","; a sign character or a
  // decimal digit makes the mask signed. True when any digit was counted.
  static bool s_bAnalyseFormat(const wchar_t* pszMasque, int* pnEntiers, int* pnDecimales, bool* pbSigne);
  // "#", "±" when signed, the integer count, ",", the decimal count.
  static std::wstring s_clCompressFormat(const wchar_t* pszMasque);
  // The empty text gives the empty mask; a text beginning with "#" is
  // expanded (no "," means no decimals); any other text comes back as is.
  static std::wstring s_clDecompressFormat(const wchar_t* pszTexte);
};

// The table itself: a hash map from the engine type to an owned row.
class CMapTypeRubrique
    : public CTemplateHashTable<eQBTYPES, CInfoType*, CHashCompDefault<eQBTYPES, true, false>> {
 public:
  // Set up for 7 entries, then filled.
  CMapTypeRubrique();
  ~CMapTypeRubrique() override;
  CMapTypeRubrique(const CMapTypeRubrique&) = delete;
  CMapTypeRubrique& operator=(const CMapTypeRubrique&) = delete;

  // Adds the 36 rows in the table's order, once.
  void Init();
  bool bEstInit() const { return m_bInit; }

  // ---- Compatibility rules of the kinds of tables and connections.
  static bool s_bFichierAccepteIdAuto(u16 nGenreFichier);
  // The type of a foreign key to an automatic identifier: 0 when the kind
  // takes none, 25 for an identifier of type 24, else 5.
  static eQBTYPES s_eTypeCleEtrangereIDAuto(u16 nGenreFichier, eQBTYPES eTypeIdAuto);
  // Appends the acceptable foreign-key types.
  static void s_xGetTypeCleEtrangereIDAutoCompatible(u16 nGenreFichier, eQBTYPES eTypeIdAuto,
                                                     std::vector<eQBTYPES>* pTab);
  static bool s_bConnexionCompatible(u16 nGenreFichier, u16 nGenreConnexion, u16 nFormatFichier);
  static bool s_bFichierConnexionObligatoire(u16 nGenreFichier, u16 nFormatFichier);
  // The file kind a connection kind gives (0xFFFF outside 1 to 19), with
  // the file format it implies.
  static u16 s_eConnectionToType(u16 nGenreConnexion, u16* pnFormatFichier);
  static bool s_bConnexionNatif(u16 nGenreConnexion);
  static bool s_bFichierAccepteTableau(u16 nGenreFichier, u16 nGenreConnexion);

 private:
  bool m_bInit = false;
};

// Conversions between the type vocabularies.
class CGetType {
 public:
  // The engine type of a machine value type (5 for every code without its
  // own case).
  static eQBTYPES klGetQBTypeFromKLType(u16 wTypeKL);
  // The greatest count of characters of a value of the type written as
  // ANSI text; -1 for no bound.
  static int nGetSizeMaxAfterStringAConversion(eQBTYPES eType);
};

extern std::atomic<CMapTypeRubrique*> gpclMapType;

// Builds the table when there is none; with bNouvelle, a new table in place
// of an existing one (the SQL library's start, which keeps no count, makes
// one on every call).
void TYPERUB_Init(bool bNouvelle = false);
bool TYPERUB_bEstInit();
// Destroys the table and its rows when it exists and is initialised.
void TYPERUB_Term();
// The row of a type: false (and null) when it has none or the table is
// absent.
bool TYPERUB_bGetType(eQBTYPES eType, const CInfoType** ppst);
bool TYPERUB_bGetType(eQBTYPES eType, CInfoType& st);
// The display name of a type; empty when it has no row.
std::wstring TYPERUB_csGetNomTypeFromQBType(eQBTYPES eType);

}  // namespace vj
