// CSqlSauve: the saved SQL code of a query (object 6 of the library,
// ISqlSauve): its SQL text with the parameters written as marks ("{" name
// "}"), the list of parameter names with a 32-bit value each, and three
// options, kept in a small packed and enciphered buffer.
//
// The buffer is a serialisation buffer (CVJBuffer) with the own scrambler
// (cipher 1) and pack method 1, its first coded byte at 4: bytes 0-3 stay
// plain, bytes 4 to the end are packed, then enciphered as a whole. The
// cipher password is the library's setting VJ_SQL_SAVED_CODE_PASSWORD
// (sql/README.md), whose default is the password older buffers were
// written with; it hides the text from a casual look, it keeps no secret.
// All integers little-endian; offsets of the decoded content:
//
//   offset  width  field
//   0       u32    version kVERSION_1, kVERSION_2 or kVERSION_3 (plain)
//   4       u32    checksum of the bytes from 8 to the end (nSomme)
//   8              body of the version
//
// Body of kVERSION_3, the one written; a section begins with a u32 length
// that counts itself and runs to the section's end, and a reader skips
// whatever a section holds beyond what it reads:
//   outer section { u32 1 (skipped), text UTF-8 + 0, u32 n,
//                   n x section { name UTF-8 + 0, u32 value },
//                   section (length 7) { u8 dynamic browse, u8 no engine
//                   correction, u8 Unicode literals } }
// kVERSION_2: text UTF-8 + 0, u32 n, n x { name UTF-8 + 0, u32 value }, then
//   u8 dynamic browse and u8 no correction, each only when bytes remain.
// kVERSION_1: as kVERSION_2 with Windows-1252 texts and the two options u32.
//
// A buffer of another version is refused with 28000004 (reference 3.1), a
// checksum that differs or a body that ends early or lies about its lengths
// with 28000001 (3.4, 3.2); a refused buffer leaves the object reset, with
// no text.
//
// Putting values in, always from the source text: through the statement's
// tree when a table manager (or analysis) is given and the text parses as a
// statement that regenerates its SQL; otherwise by substituting the marks.
// Either way a value goes in as a value, never as SQL: outside a quoted
// string a mark becomes the value written as a literal ('text' with its
// quotes doubled, numbers as they are, a negative one between brackets,
// NULL), inside a quoted string the
// value's text with the string's quote (and the escape character) doubled,
// inside a bracketed name only the characters of a name, inside a comment
// the text without its line breaks.
//
// An object belongs to one thread at a time.
#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include "include/ISqlSauve.h"
#include "sql/module/CXErrorModule28.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CXYString.h"

namespace vj {

class CAny;
class INAQueryParametersValue;

class CSqlSauve final : public ISqlSauve {
 public:
  static constexpr u32 kVERSION_1 = 0x00030001;
  static constexpr u32 kVERSION_2 = 0x00030002;
  static constexpr u32 kVERSION_3 = 0x00030003;
  static constexpr unsigned long kPREMIER_CODE = 4;  // first coded byte
  static constexpr unsigned long kOFFSET_SOMME = 4;
  static constexpr unsigned long kOFFSET_CORPS = 8;
  static constexpr u32 kLONGUEUR_OPTIONS = 7;         // the options section written
  static constexpr unsigned long kPAS = 100;          // growth step of the buffer
  // The setting of the cipher password and its default.
  static constexpr const char* kVARIABLE_MOT_DE_PASSE = "VJ_SQL_SAVED_CODE_PASSWORD";
  // Indexes past the list extend it (pszGetParamName) up to this count.
  static constexpr int kMAX_EXTENSION = 65536;

  struct _stNOMPARAM {
    CXYString<wchar_t> sNom;
    u32 nValeur = 0;
  };

  CSqlSauve() = default;
  CSqlSauve(const CSqlSauve&) = delete;
  CSqlSauve& operator=(const CSqlSauve&) = delete;
  virtual ~CSqlSauve() = default;

  // ---- ISqlSauve.
  void Release() override;
  void Reset() override;
  CXError* pclGetXError() override { return &m_clErreur; }
  bool bFillSvgBuffer(CSimpleBuffer* pclSortie) override;
  bool bRemplaceValParam(ITableManager* piTables, unsigned int nNbValeur, CAny* pclValeurs) override;
  bool bRemplaceValParamEx(IGlobalAnalyse* piAnalyse, unsigned int nNbValeur, CAny* pclValeurs) override;
  const wchar_t* pszGetRequeteSQL() override;
  void xDeserialiseBuffer(const wchar_t* pszNom, CSimpleBuffer* pclEntree) override;
  int nGetNbParam() override { return static_cast<int>(m_tabParams.size()); }
  bool bAddSQLString(const wchar_t* pszTexte) override;
  bool bAddParameter(const wchar_t* pszNom, unsigned int nValeur) override;
  void AddParcoursDynamique(bool b) override { m_bParcoursDynamique = b; }
  const wchar_t* pszGetParamName(int nIndice) override;
  void AddHSansCorrectionQB(bool b) override { m_bSansCorrectionQB = b; }
  void AddUnicodeLiteral(bool b) override { m_bUnicodeLiteral = b; }
  bool vbIsUnicodeLiteral() override { return m_bUnicodeLiteral; }

  // ---- The query manager's own operations.
  // Appends a parameter for each mark of the source text whose name
  // (compared ignoring case and accents) is not in the list yet, its value
  // the offset of the mark's "{".
  void xInitialiseParametresParRecherche();
  // Puts the values in (the throwing form of bRemplaceValParam); without
  // bRepli a text that does not parse or bind throws 28000002 (3.6).
  void xRemplaceValParam(ITableManager* piTables, unsigned int nNbValeur, CAny* pclValeurs, bool bRepli);
  bool bParcoursDynamique() const { return m_bParcoursDynamique; }
  bool bSansCorrectionQB() const { return m_bSansCorrectionQB; }
  const wchar_t* pszGetSource() const { return m_sSource.pszGet() != nullptr ? m_sSource.pszGet() : L""; }
  u32 nGetValeurParam(int n) const { return m_tabParams[static_cast<std::size_t>(n)].nValeur; }

  // True when the plain version word of the buffer is above kVERSION_1
  // (its texts are UTF-8); false for a buffer too short to hold one.
  static bool bIsVersionVJR17(CSimpleBuffer* pclEntree);
  // Substitutes the marks of any text with the values of a native parameter
  // set, as values (above); false when a value cannot be had.
  static bool gxbRemplaceParRemplacementDirect(CXYString<wchar_t>& sTexte, INAQueryParametersValue* piValeurs);

  // ---- The steps, apart for their callers and tests.
  // The sum with wrap-around of the whole little-endian u32 words of the
  // bytes, plus each byte after the last whole word.
  static u32 nSomme(const u8* p, std::size_t n);
  // The cipher password: the setting, else the built-in default.
  static CXYString<wchar_t> s_sMotDePasse();
  // The marks of the text replaced by the values fValeur gives for their
  // names (null: the mark stays), each as a value in its lexical place.
  static CXYString<wchar_t> s_sRemplaceMarques(const wchar_t* pszTexte,
                                               const std::function<CAny*(const wchar_t*)>& fValeur);

 private:
  // The source text with the marks substituted by the values of the list.
  void __RemplacementDirect(unsigned int nNbValeur, CAny* pclValeurs);
  // The common body of the two putting-in operations.
  void __xRemplace(ITableManager* piTables, IGlobalAnalyse* piAnalyse, bool bAvecBinder, unsigned int nNbValeur,
                   CAny* pclValeurs, bool bRepli);
  // Runs fn as a boolean operation: the error cleared first, then filled.
  template <class F>
  bool __bProtege(F&& fn);
  const wchar_t* __pszNom() const { return m_sNom.pszGet() != nullptr ? m_sNom.pszGet() : L""; }

  std::atomic<int> m_nRefs{1};
  _CXErrorModule28 m_clErreur;
  CXYString<wchar_t> m_sSource;
  CXYString<wchar_t> m_sCourant;
  CXYString<wchar_t> m_sNom;
  std::vector<_stNOMPARAM> m_tabParams;
  bool m_bParcoursDynamique = false;
  bool m_bSansCorrectionQB = false;
  bool m_bUnicodeLiteral = false;
};

}  // namespace vj
