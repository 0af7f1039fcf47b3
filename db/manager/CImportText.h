// CImportBase, CImportText: the filling of a table from a delimited text
// file, one line a record, one column an item of the item list in its
// order.
//
// The file's encoding comes from its first bytes: FF FE or FE FF followed by
// two bytes not both zero: 16-bit text (2 bytes skipped); FF FE 00 00 or
// 00 00 FE FF: 32-bit text (4 skipped); else UTF-8 when the first 64 KiB
// are valid UTF-8 (an EF BB BF skipped), else 8-bit text (Windows-1252).
// 16- and 32-bit text is read little-endian. The separators are converted
// to that encoding and searched at whole characters.
//
// Separator text: one string cut by the character 127: leading 127s are
// skipped, then the field separator up to the next 127; the quote is the
// character after it (none when that is 127 too); after the rest of that
// part and further 127s, the line separator up to the next 127; the decimal
// separator is the first character other than 127 after it. Missing parts
// keep their defaults: ",", '"', "\r\n" and '.'.
//
// Columns in quoted mode (text items, quotes used): blanks, the opening
// quote, the value up to the next quote (no escape), blanks, the field
// separator. Errors: 70701 characters after the closing quote, 70702 an
// empty unquoted column, 70703 a column missing at the end of a line, 70704
// characters before the opening quote or an unquoted value, 70705 more
// items than columns, 70706 no closing quote, 70707 field separator equal to
// the line separator, 70708/70709 quote equal to the field/line separator.
// A failing line raises its error unless bad lines are skipped; records
// written before stay written.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "util/files/CDiskFile.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CDataAccess;
class CItemData;
class CRecord;
class IGaugeControl;

// The part common to the imports and exports: file, data access, item
// list and the items it names.
class CImportBase {
 public:
  void xSetTextFile(const wchar_t* psz) { m_sFichier = psz != nullptr ? psz : L""; }
  // "*" when empty: every item.
  void xSetItemList(const wchar_t* psz) { m_sListe = psz != nullptr && *psz != 0 ? psz : L"*"; }
  void SetDataAccess(CDataAccess* pcl) { m_pclAcces = pcl; }
  void SetGauge(IGaugeControl* pi) { m_piJauge = pi; }
  // The item names of the list and the data access's item values for them.
  void __MakeItemDataList();
  // An attribute list split into its names ("*": none); more names than
  // items is 72331 at (nSource, 1).
  void xMakeAttributeList(const std::wstring& sAttributs, std::vector<std::wstring>* ptab, unsigned nSource) const;
  // The item value a name stands for: by the item list's names under "*",
  // else by the attribute names (in the item list's order); none for a
  // composed key or a computed item.
  CItemData* pclGetNamedItem(const std::wstring& sAttributs, const std::vector<std::wstring>& tabAttributs,
                             const wchar_t* pszNom) const;

  // ---- The triggers of an import's writes (CImportDeclencheurs.cpp).
  // The functions whose triggers wrap the write: an add, a write at a number.
  static constexpr unsigned int kFONC_AJOUTE = 0;
  static constexpr unsigned int kFONC_ECRIT = 3;
  // Writes the record through fnEcrit, between the before- and after-
  // triggers of function nFonction when the access's context manages
  // triggers and the table is no transaction file. The before-trigger's
  // answer 'E' raises 72606 with the table's name, 'A' passes the record
  // over (false: not written); any other lets it be written.
  bool xbEcritAvecDeclencheurs(unsigned int nFonction, const std::function<void()>& fnEcrit);

  // An export's gauge: from 0 to 30 in proportion to the records written,
  // of the count the data access gives (active records; every record of a
  // query); 30 at the end. Nothing without a gauge.
  void xInitJaugeExport();
  void AvanceJaugeExport();
  void FinJaugeExport();

  std::wstring m_sFichier;
  CDataAccess* m_pclAcces = nullptr;  // not owned
  IGaugeControl* m_piJauge = nullptr;  // progress, may be none
  std::wstring m_sListe = L"*";
  std::vector<std::wstring> m_tabNoms;
  std::vector<CItemData*> m_tabItems;
  u32 m_dwOptions = 0;
  u32 m_dwOptions2 = 0;
  i64 m_nJaugeTotal = 0;  // records to export (0: not known)
  i64 m_nJaugeFaits = 0;
};

class CImportText {
 public:
  // Flag bits of the import function.
  static constexpr u32 kOPT_CREE = 1u << 0;
  static constexpr u32 kOPT_OEM = 1u << 1;
  static constexpr u32 kOPT_SANS_GUILLEMETS = 1u << 4;
  static constexpr u32 kOPT_IGNORE_LIGNES = 1u << 6;
  static constexpr u32 kOPT_ECRITURE = 1u << 11;
  static constexpr u32 kOPT_MANQUANTES = 1u << 14;
  static constexpr u32 kOPT_SAUTE_PREMIERE = 1u << 15;
  static constexpr u64 kECRITURE_OPTION = 256;
  enum eENCODAGE : int { ENC_8BITS = 0, ENC_UTF8 = 1, ENC_16 = 2, ENC_32 = 3 };
  // What a column extraction answers besides a column.
  enum eCOLONNE : int { COL_OK = 0, COL_RAZ = 1, COL_SAUTE = 2 };

  CImportText();
  CImportText(const wchar_t* pszFichier, CDataAccess* pclAcces, const wchar_t* pszListe, const wchar_t* pszSeparateurs);
  ~CImportText();
  CImportText(const CImportText&) = delete;
  CImportText& operator=(const CImportText&) = delete;

  void xSetTextFile(const wchar_t* psz) { m_clBase.xSetTextFile(psz); }
  void xSetItemList(const wchar_t* psz) { m_clBase.xSetItemList(psz); }
  void xSetSeparator(const wchar_t* psz);
  void SetDataAccess(CDataAccess* pcl) { m_clBase.SetDataAccess(pcl); }
  // From 0 to 30 as the file is read.
  void SetGauge(IGaugeControl* pi) { m_clBase.SetGauge(pi); }
  void SetOptions(u32 dw);
  // What the data access chooses: the write of each record (given the
  // write option; none: the record is added), and the record each line
  // starts from (one reference kept; none: the default values).
  void SetWriter(std::function<void(u64)> fn) { m_fnEcrit = std::move(fn); }
  void xSetDefaultRecord(CRecord* pcl);
  // Checks the separators, extracts the item names, imports the file.
  void xImport();

  // ---- The reading, apart from any table (the fuzz target's too).
  void __xCheckSeparator() const;
  // The encoding of a text starting with these bytes, and the bytes to skip.
  static int s_nAnalyseTypeFichier(const u8* p, std::size_t n, int* pnSaut);
  // Opens the text file, detects its encoding, converts the separators.
  void __xOuvre();
  void __Ferme() { m_clFichier.Close(); }
  // The next line into the current line; false at the end of the file (or
  // at an empty last line).
  bool __xbExtractLine();
  // The next column of the current line, as bytes of the file's encoding.
  // With bQuotes the quoted form; an error is a user error number (70701
  // to 70706), COL_RAZ an item to reset, COL_SAUTE a line to skip. With
  // bToutApres whatever follows the closing quote up to the next field
  // separator is passed over (OEM text of 8-bit string items).
  int __nExtractNextColumn(bool bQuotes, std::string* psColonne, bool bToutApres = false);
  // Whether an item of that storage type holds 8-bit string text (text,
  // text memo, character): what OEM text changes.
  static bool s_bChaineOEM(u16 nType) { return nType == 1 || nType == 12 || nType == 18; }
  // The bytes of the file's encoding as wide text.
  std::wstring __sDecode(const std::string& s) const;

  const std::wstring& sGetSeparateurChamp() const { return m_sSepChamp; }
  const std::wstring& sGetSeparateurLigne() const { return m_sSepLigne; }
  wchar_t cGetGuillemet() const { return m_cGuillemet; }
  wchar_t cGetDecimal() const { return m_cDecimal; }
  int nGetEncodage() const { return m_nEncodage; }
  const std::string& sGetLigne() const { return m_sLigne; }
  u32 nGetNumeroLigne() const { return m_nLigne; }
  bool bLigneFinie() const { return m_bLigneFinie; }
  i64 oGetLigneSuivante() const { return m_oSuivante; }
  int nGetSaut() const { return m_nSaut; }
  std::size_t nGetPosition() const { return m_nPos; }

 private:
  std::string __sEncode(const std::wstring& s) const;
  std::size_t __nCherche(const std::string& sMotif, std::size_t nDepuis) const;
  bool __bBlancs(std::size_t nDebut, std::size_t nFin) const;
  bool __xbSetItems();
  bool __xbSetMemoBinaire(CItemData* pclItemData);
  [[noreturn]] void __xErreurColonne(unsigned nSite, int nCode) const;

  CImportBase m_clBase;
  std::wstring m_sSepChamp = L",";
  std::wstring m_sSepLigne = L"\r\n";
  wchar_t m_cGuillemet = L'"';
  wchar_t m_cDecimal = L'.';
  std::string m_sChamp, m_sFinLigne, m_sGuillemet;  // in the file's encoding
  int m_nEncodage = ENC_8BITS;
  int m_nSaut = 0;
  unsigned m_nLargeur = 1;  // bytes of a character unit
  std::string m_sLigne;
  std::size_t m_nPos = 0;   // in the line
  u32 m_nLigne = 0;
  i64 m_oSuivante = 0;
  bool m_bLigneFinie = false;
  bool m_bFin = false;
  bool m_bGuillemets = true, m_bIgnoreLignes = false, m_bManquantes = false, m_bOEM = false;
  bool m_bSautePremiere = false, m_bEcriture = false;
  CDiskFile m_clFichier;
  std::function<void(u64)> m_fnEcrit;
  CRecord* m_pclDefaut = nullptr;
};

}  // namespace vj
