// The table description block of the data file: the writer and the reader.
//
// The block is written for a structure version major.minor: the major
// version chooses the string form, the minor version which sections exist
// (the writer always writes minor 26, so every section). String forms:
//   name            major < 10: u8 length, Windows-1252 text, NUL (at most
//                   255); from 10: UTF-8 text and NUL
//   path            major < 10: u16 length, Windows-1252 text, NUL (at most
//                   260); from 10: UTF-8 text and NUL
//   optional path   as path, the NUL only after a non-empty text (absent: the
//                   length 0 alone); from 10: an empty one is one NUL
//   code-page text  Windows-1252 text and NUL
//   expression      UTF-8 text and NUL
// Table section (once for the table, once for its log table):
//   16 table GUID (minor > 3); name logical name; path physical name; path
//   extension (empty reads as ".fic"); path default directory; path save
//   table (minor > 3); u8 table flags (0x01 transaction, 0x02 5.5 space,
//   0x04 log, 0x08 huge, 0x10 secure, 0x20 data file password protected,
//   0x40 null values, 0x80 repeatable read); u8 data, index, memo cipher
//   methods; u8 memo pack; u8 log method; u8 file format; u16 items, keys,
//   memos.
// Item entry: name; u16 analysis type; u16 item type; 33 GUID text; u16 key
//   flags; u16 content flags (minor > 3); u8 dimension; u16 size; u16
//   logical index; one 0xC0 per element; for a composed key u16 count and
//   per component u16 physical index, u16 key flags.
// Then, each read when the minor version reaches it and bytes remain: log
// table flag and log table, the log default record, operation table and
// replication paths, character set (10), item options (11), log backup
// path, the log table's paths and options, Unicode and decimal, captions
// (read from 16), table caption (17), key sizes (18), full-text indexes
// (19), described locales (20), creation locale (21), upgrade stamp (23),
// cipher methods (24), enumerations and combinations (25), computed
// columns (26).
#include <cstring>
#include <string>
#include <vector>

#include "db/files/CFileFic.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "util/strings/Windows1252.h"

namespace vj {

namespace {

constexpr unsigned int kDESC_MAX_NOM = 255;
constexpr unsigned int kDESC_MAX_CHEMIN = 260;
constexpr u32 kDESC_TAILLE_GUID = 33;
constexpr u8 kDESC_OCTET_ELEMENT = 0xC0;
constexpr u16 kDESC_BITS_CLE = 0x8000 | 0x4000 | 0x2000 | 0x1000 | 0x0800 | 0x0080 | 0x0040 | 0x0020;
constexpr u16 kDESC_BITS_CONTENU = 0xD000;
constexpr u32 kDESC_OPTION_THUMBNAILS = 0x40000000;
constexpr u32 kDESC_OPTION_TIMESTAMP_1 = 0x08000000;
constexpr u32 kDESC_OPTION_TIMESTAMP_2 = 0x04000000;
constexpr unsigned int kDESC_ERR_DESCRIPTION_ABIMEE = 70404;
constexpr unsigned int kDESC_ERR_VOLATILE = 72354;

enum eDescForme { DESC_NOM, DESC_CHEMIN, DESC_OPTIONNEL };

bool DescUnicode(u32 nVersion) { return (nVersion >> 16) >= 10; }
u32 DescMineure(u32 nVersion) { return nVersion & 0xFFFF; }

[[noreturn]] void DescAbimee() {
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, kDESC_ERR_DESCRIPTION_ABIMEE);
  QBAddReferenceIE(&cl, 5, 3);
  throw cl;
}

void DescEcritUtf8(CVJBuffer* p, const std::wstring& s, std::size_t nMax) {
  const std::wstring sCoupe = s.size() > nMax ? s.substr(0, nMax) : s;
  p->SaveStringUtf8NoMark(sCoupe.c_str(), 65001);
}

std::wstring DescLitUtf8(CVJBuffer* p) {
  const int n = p->nReadString(nullptr, -1, CVJBuffer::MTS_UTF8, 65001);
  if (n <= 0) DescAbimee();
  std::vector<wchar_t> tab(static_cast<std::size_t>(n) + 1, 0);
  if (p->nReadString(tab.data(), n, CVJBuffer::MTS_UTF8, 65001) < 0) DescAbimee();
  return std::wstring(tab.data());
}

void DescEcritAnsi(CVJBuffer* p, const std::wstring& s) {
  for (wchar_t c : s) *p << static_cast<u8>(STR_ToCP1252(c, '?', nullptr));
}

std::wstring DescLitAnsi(CVJBuffer* p, u32 n) {
  std::wstring s;
  const u8* pby = p->xpbyLit(n);
  s.reserve(n);
  for (u32 i = 0; i < n; ++i) s.push_back(STR_FromCP1252(static_cast<char>(pby[i])));
  return s;
}

// A name, path or optional path.
void DescEcritChaine(CVJBuffer* p, u32 nVersion, const std::wstring& s, eDescForme e) {
  const std::size_t nMax = e == DESC_NOM ? kDESC_MAX_NOM : kDESC_MAX_CHEMIN;
  if (DescUnicode(nVersion)) {
    DescEcritUtf8(p, s, nMax);
    return;
  }
  const std::wstring sCoupe = s.size() > nMax ? s.substr(0, nMax) : s;
  if (e == DESC_NOM)
    *p << static_cast<u8>(sCoupe.size());
  else
    *p << static_cast<u16>(sCoupe.size());
  DescEcritAnsi(p, sCoupe);
  if (e != DESC_OPTIONNEL || !sCoupe.empty()) *p << u8{0};
}

std::wstring DescLitChaine(CVJBuffer* p, u32 nVersion, eDescForme e) {
  if (DescUnicode(nVersion)) return DescLitUtf8(p);
  u32 n;
  if (e == DESC_NOM) {
    u8 by;
    *p >> by;
    n = by;
  } else {
    u16 w;
    *p >> w;
    n = w;
  }
  std::wstring s = DescLitAnsi(p, n);
  if (e != DESC_OPTIONNEL || n != 0) {
    u8 byZero;
    *p >> byZero;
  }
  // A path of length 0 or above 260 is absent.
  if (e != DESC_NOM && (n == 0 || n > kDESC_MAX_CHEMIN)) s.clear();
  return s;
}

// A code-page text: the text and a NUL.
void DescEcritTexte(CVJBuffer* p, const std::wstring& s) {
  DescEcritAnsi(p, s);
  *p << u8{0};
}

std::wstring DescLitTexte(CVJBuffer* p) {
  std::wstring s;
  for (;;) {
    u8 by;
    *p >> by;
    if (by == 0) return s;
    s.push_back(STR_FromCP1252(static_cast<char>(by)));
  }
}

bool DescReste(CVJBuffer* p) { return p->dwGetReste() > 0; }

u8 DescFiltreCrypt(u8 nMethode, u32 nFlags, u32 nVariante, bool bMotDePasse) {
  return nMethode == 3 && (nFlags & nVariante) != 0 && !bMotDePasse ? 0 : nMethode;
}

void DescEcritOptions(CVJBuffer* p, const CTableDesc* pclDesc) {
  for (const CItem* pcl : pclDesc->tabGetItems()) {
    u32 n = pcl->m_nOptions & CItem::kOPTIONS_GARDEES;
    if (pcl->nGetTimestampType() == 1)
      n |= kDESC_OPTION_TIMESTAMP_1;
    else if (pcl->nGetTimestampType() == 2)
      n |= kDESC_OPTION_TIMESTAMP_2;
    const bool bThumbs = pcl->m_nType == CItem::TYPE_MEMO_BINAIRE && pcl->bThumbnailsDefined();
    if (bThumbs) n |= kDESC_OPTION_THUMBNAILS;
    *p << n;
    if (!bThumbs) continue;
    const std::size_t nNb = pcl->m_tabThumbnails.size() > 255 ? 255 : pcl->m_tabThumbnails.size();
    *p << static_cast<u8>(nNb);
    for (std::size_t i = 0; i < nNb; ++i)
      for (u16 w : pcl->m_tabThumbnails[i]) *p << w;
  }
}

void DescLitOptions(CVJBuffer* p, CTableDesc* pclDesc) {
  for (CItem* pcl : pclDesc->tabGetItems()) {
    u32 n;
    *p >> n;
    pcl->m_nOptions = n & CItem::kOPTIONS_GARDEES;
    pcl->SetTimestampType((n & kDESC_OPTION_TIMESTAMP_1) != 0 ? 1 : (n & kDESC_OPTION_TIMESTAMP_2) != 0 ? 2 : 0);
    if ((n & kDESC_OPTION_THUMBNAILS) == 0) continue;
    pcl->SetThumbnailsDefined(true);
    u8 nNb;
    *p >> nNb;
    pcl->m_tabThumbnails.assign(nNb, CItem::STThumbnail{});
    for (CItem::STThumbnail& st : pcl->m_tabThumbnails)
      for (u16& w : st) *p >> w;
  }
}

void DescEcritUnicodeDecimal(CVJBuffer* p, const CTableDesc* pclDesc) {
  for (const CItem* pcl : pclDesc->tabGetItems()) {
    if (pcl->bIsUnicode()) {
      std::wstring s = pcl->m_sCollation;
      if ((pcl->m_wCle & CItem::kCLE_TRI_BINAIRE) != 0)
        s = CItem::kLOCALE_TRI_BINAIRE;
      else if ((pcl->m_wCle & CItem::kCLE_TRI_RAPIDE) != 0)
        s = CItem::kLOCALE_TRI_RAPIDE;
      DescEcritTexte(p, s);
    } else if (pcl->m_nType == CItem::TYPE_DECIMAL) {
      *p << pcl->m_nChiffresEntiers << pcl->m_nChiffresDecimaux;
    }
  }
}

void DescLitUnicodeDecimal(CVJBuffer* p, CTableDesc* pclDesc) {
  for (CItem* pcl : pclDesc->tabGetItems()) {
    if (pcl->bIsUnicode()) {
      pcl->m_sCollation = DescLitTexte(p);
      pcl->SetUnicodeSortFromLocal(pcl->m_sCollation.c_str());
    } else if (pcl->m_nType == CItem::TYPE_DECIMAL) {
      *p >> pcl->m_nChiffresEntiers >> pcl->m_nChiffresDecimaux;
    }
  }
  // A composed key with a Unicode component takes its sort from them.
  for (CItem* pcl : pclDesc->tabGetItems()) {
    if (!pcl->bComposedKey()) continue;
    for (CItem::STComposante& st : pcl->m_tabComposantes) {
      if (st.nIndicePhysique >= pclDesc->tabGetItems().size()) continue;
      const CItem* pclC = pclDesc->pclGetItem(st.nIndicePhysique);
      if (pclC->bIsUnicode())
        st.wFlags = static_cast<u16>(st.wFlags | (pclC->m_wCle & (CItem::kCLE_TRI_BINAIRE | CItem::kCLE_TRI_RAPIDE)));
    }
  }
}

void DescEcritFT(CVJBuffer* p, u32 nVersion, const CTableDesc* pclDesc) {
  *p << static_cast<u32>(pclDesc->nGetNumFTIndex());
  for (int i = 0; i < pclDesc->nGetNumFTIndex(); ++i) {
    const CFTDesc* pcl = pclDesc->pclGetFTIndex(i);
    DescEcritChaine(p, nVersion, pcl->m_sNom, DESC_CHEMIN);
    *p << pcl->m_nValeur << static_cast<u32>(pcl->m_tabItems.size());
    for (u32 n : pcl->m_tabItems) *p << n;
    *p << static_cast<u32>(pcl->m_tabFiltres.size());
    for (const CFTDesc::STFiltre& st : pcl->m_tabFiltres) {
      *p << st.nGenre << st.nValeur;
      DescEcritChaine(p, nVersion, std::wstring(), DESC_CHEMIN);
      if ((nVersion >> 16) >= 12) {
        *p << static_cast<u32>(st.tabParametres.size());
        if (!st.tabParametres.empty()) p->Set(st.tabParametres.data(), static_cast<unsigned long>(st.tabParametres.size()));
      }
    }
  }
}

void DescLitFT(CVJBuffer* p, u32 nVersion, CTableDesc* pclDesc) {
  u32 nNb;
  *p >> nNb;
  if (nNb > p->dwGetReste()) DescAbimee();
  for (u32 i = 0; i < nNb; ++i) {
    const std::wstring sNom = DescLitChaine(p, nVersion, DESC_CHEMIN);
    u32 nValeur;
    u32 nItems;
    *p >> nValeur >> nItems;
    if (nItems > p->dwGetReste() / 4) DescAbimee();
    auto* pcl = new CFTDesc(sNom.c_str(), nValeur);
    pclDesc->AddFTIndex(pcl);
    pcl->m_tabItems.resize(nItems);
    for (u32& n : pcl->m_tabItems) *p >> n;
    u32 nFiltres;
    *p >> nFiltres;
    if (nFiltres > p->dwGetReste() / 8) DescAbimee();
    pcl->m_tabFiltres.resize(nFiltres);
    for (CFTDesc::STFiltre& st : pcl->m_tabFiltres) {
      *p >> st.nGenre >> st.nValeur;
      DescLitChaine(p, nVersion, DESC_CHEMIN);
      if ((nVersion >> 16) >= 12) {
        u32 nTaille;
        *p >> nTaille;
        const u8* pby = p->xpbyLit(nTaille);
        st.tabParametres.assign(pby, pby + nTaille);
      }
    }
  }
}

void DescEcritCalcules(CVJBuffer* p, const CTableDesc* pclDesc) {
  u16 nCalcules = 0;
  u16 nDefauts = 0;
  for (const CItem* pcl : pclDesc->tabGetItems()) {
    nCalcules = static_cast<u16>(nCalcules + (pcl->bIsComputed() ? 1 : 0));
    nDefauts = static_cast<u16>(nDefauts + (pcl->nNbComputedDefaultValue() != 0 ? 1 : 0));
  }
  *p << nCalcules;
  for (const CItem* pcl : pclDesc->tabGetItems()) {
    if (!pcl->bIsComputed()) continue;
    const u8 byGenre = static_cast<u8>(((pcl->m_byCalcule & CItem::kETAT_EXPRESSION_UNICODE) != 0 ? 1 : 0) |
                                       ((pcl->m_byCalcule & CItem::kETAT_PERSISTE) != 0 ? 2 : 0));
    *p << pcl->m_nIndicePhysique << byGenre;
    p->SaveStringUtf8NoMark(pcl->m_sExpression.c_str(), 65001);
  }
  *p << nDefauts;
  for (const CItem* pcl : pclDesc->tabGetItems()) {
    if (pcl->nNbComputedDefaultValue() == 0) continue;
    *p << pcl->m_nIndicePhysique;
    for (u8 i = 0; i < pcl->m_nDimension; ++i) {
      std::wstring sExpression;
      bool bUnicode = false;
      const bool bPresente = pcl->bComputedDefaultValue(i) && pcl->vbGetDefaultExpression(i, &sExpression, &bUnicode);
      *p << static_cast<u8>((bPresente ? 1 : 0) | (bPresente && bUnicode ? 2 : 0));
      if (bPresente) p->SaveStringUtf8NoMark(sExpression.c_str(), 65001);
    }
  }
}

void DescLitCalcules(CVJBuffer* p, CTableDesc* pclDesc) {
  const std::size_t nItems = pclDesc->tabGetItems().size();
  u16 nCalcules;
  *p >> nCalcules;
  for (u16 i = 0; i < nCalcules; ++i) {
    u16 nIndice;
    u8 byGenre;
    *p >> nIndice >> byGenre;
    if (nIndice >= nItems) DescAbimee();
    CItem* pcl = pclDesc->pclGetItem(nIndice);
    pcl->m_byCalcule = static_cast<u8>(((byGenre & 1) != 0 ? CItem::kETAT_EXPRESSION_UNICODE : 0) |
                                       ((byGenre & 2) != 0 ? CItem::kETAT_PERSISTE : 0));
    pcl->m_sExpression = DescLitUtf8(p);
  }
  u16 nDefauts;
  *p >> nDefauts;
  for (u16 i = 0; i < nDefauts; ++i) {
    u16 nIndice;
    *p >> nIndice;
    if (nIndice >= nItems) DescAbimee();
    CItem* pcl = pclDesc->pclGetItem(nIndice);
    pcl->m_tabDefauts.assign(pcl->m_nDimension, CItem::CDefaultValue{});
    for (int j = 0; j < pcl->m_nDimension; ++j) {
      u8 by;
      *p >> by;
      if ((by & 1) != 0) pcl->xSetDefaultExpression(j, DescLitUtf8(p).c_str(), (by & 2) != 0);
    }
  }
}

}  // namespace

// ---- table section and items --------------------------------------------------------------

void CFileFic::__xEcritTable(CVJBuffer* p, u32 nVersion, const CTableDesc* pclDesc) const {
  p->Set(pclDesc->m_abyIdentifiant, 16);
  DescEcritChaine(p, nVersion, pclDesc->m_sNomLogique, DESC_NOM);
  DescEcritChaine(p, nVersion, pclDesc->m_sNomPhysique, DESC_CHEMIN);
  DescEcritChaine(p, nVersion, pclDesc->m_sExtension, DESC_CHEMIN);
  DescEcritChaine(p, nVersion, pclDesc->m_sRepertoire, DESC_CHEMIN);
  DescEcritChaine(p, nVersion, pclDesc->m_sSauvegarde, DESC_CHEMIN);
  const bool bMotDePasse = pclDesc == m_pclDesc ? m_bMotDePasse : pclDesc->m_bMotDePasse;
  const u8 byFlags = static_cast<u8>((pclDesc->m_bTransaction ? 0x01 : 0) | (pclDesc->m_bEspace55 ? 0x02 : 0) |
                                     (pclDesc->m_bLog ? 0x04 : 0) | (pclDesc->m_bHuge ? 0x08 : 0) |
                                     (pclDesc->m_bSecure ? 0x10 : 0) | (bMotDePasse ? 0x20 : 0) |
                                     (pclDesc->m_bNull ? 0x40 : 0) | (pclDesc->m_bRepeatableRead ? 0x80 : 0));
  *p << byFlags;
  *p << DescFiltreCrypt(pclDesc->m_nCryptDonnees, pclDesc->m_nFlags, CTableDesc::kFLAG_VARIANTE_DONNEES, bMotDePasse);
  *p << DescFiltreCrypt(pclDesc->m_nCryptIndex, pclDesc->m_nFlags, CTableDesc::kFLAG_VARIANTE_INDEX, bMotDePasse);
  *p << DescFiltreCrypt(pclDesc->m_nCryptMemo, pclDesc->m_nFlags, CTableDesc::kFLAG_VARIANTE_MEMO, bMotDePasse);
  *p << pclDesc->m_nPackMemo;
  const u8 nLog = (pclDesc->m_nMethodeLog & 0x4) != 0 && (pclDesc->m_nMethodeLog & 0x8) != 0 ? 0 : pclDesc->m_nMethodeLog;
  *p << nLog << pclDesc->m_nFormat;
  *p << static_cast<u16>(pclDesc->nGetNumItems()) << static_cast<u16>(pclDesc->nGetNumKeys())
     << static_cast<u16>(pclDesc->nGetNumMemos());
  for (const CItem* pcl : pclDesc->tabGetItems()) {
    DescEcritChaine(p, nVersion, std::wstring(pcl->m_sNom.sv()), DESC_NOM);
    *p << pcl->m_nTypeAnalyse << pcl->m_nType;
    u8 abyGUID[kDESC_TAILLE_GUID] = {};
    for (std::size_t i = 0; i + 1 < kDESC_TAILLE_GUID && i < pcl->m_sGUID.size(); ++i)
      abyGUID[i] = static_cast<u8>(pcl->m_sGUID[i]);
    p->Set(abyGUID, kDESC_TAILLE_GUID);
    u16 wCle = 0;
    if (pcl->m_bCle) {
      wCle = pcl->m_wCle & kDESC_BITS_CLE;
      if ((wCle & CItem::kCLE_PRIMAIRE) != 0) wCle &= static_cast<u16>(~CItem::kCLE_UNIQUE);
      if ((wCle & CItem::kCLE_ASCENDANT) == 0) wCle |= CItem::kCLE_DESCENDANT;
    }
    // Bit 12 says what the record holds: set for an item that is not stored.
    const u16 wContenu = static_cast<u16>((pcl->m_wContenu & kDESC_BITS_CONTENU) |
                                          (pcl->bStocke() ? 0 : CItem::kCONTENU_NON_STOCKE));
    *p << wCle << wContenu << pcl->m_nDimension << pcl->m_nTaille
       << pcl->m_nIndiceLogique;
    for (u8 i = 0; i < pcl->m_nDimension; ++i) *p << kDESC_OCTET_ELEMENT;
    if (pcl->m_bCle && pcl->bComposedKey()) {
      *p << static_cast<u16>(pcl->m_tabComposantes.size());
      for (const CItem::STComposante& st : pcl->m_tabComposantes)
        *p << st.nIndicePhysique << static_cast<u16>(st.wFlags & ~(CItem::kCLE_TRI_RAPIDE | CItem::kCLE_TRI_BINAIRE));
    }
  }
}

void CFileFic::__xLitTable(CVJBuffer* p, u32 nVersion, CTableDesc* pclDesc, int* pnItems) {
  const u32 nMineure = DescMineure(nVersion);
  if (nMineure > 3) p->Get(pclDesc->m_abyIdentifiant, 16) || (DescAbimee(), false);
  pclDesc->m_sNomLogique = DescLitChaine(p, nVersion, DESC_NOM);
  pclDesc->m_sNomPhysique = DescLitChaine(p, nVersion, DESC_CHEMIN);
  pclDesc->m_sExtension = DescLitChaine(p, nVersion, DESC_CHEMIN);
  if (pclDesc->m_sExtension.empty()) pclDesc->m_sExtension = L".fic";
  pclDesc->m_sRepertoire = DescLitChaine(p, nVersion, DESC_CHEMIN);
  if (nMineure > 3) pclDesc->m_sSauvegarde = DescLitChaine(p, nVersion, DESC_CHEMIN);
  u8 byFlags;
  *p >> byFlags;
  pclDesc->m_bTransaction = (byFlags & 0x01) != 0;
  pclDesc->m_bEspace55 = (byFlags & 0x02) != 0;
  pclDesc->m_bLog = (byFlags & 0x04) != 0;
  pclDesc->m_bHuge = (byFlags & 0x08) != 0;
  pclDesc->m_bSecure = (byFlags & 0x10) != 0;
  pclDesc->m_bMotDePasse = (byFlags & 0x20) != 0;
  pclDesc->m_bNull = (byFlags & 0x40) != 0;
  // The further flag is repeatable read: written from it alone, so that a
  // description that dropped it does not get it back from the bit read.
  pclDesc->m_bFlag7 = (byFlags & 0x80) != 0;
  pclDesc->m_bRepeatableRead = pclDesc->m_bFlag7;
  *p >> pclDesc->m_nCryptDonnees >> pclDesc->m_nCryptIndex >> pclDesc->m_nCryptMemo >> pclDesc->m_nPackMemo >>
      pclDesc->m_nMethodeLog >> pclDesc->m_nFormat;
  u16 nItems;
  u16 nCles;
  u16 nMemos;
  *p >> nItems >> nCles >> nMemos;
  // Each item takes at least 40 bytes: a count beyond what remains is damage.
  if (static_cast<u64>(nItems) * 40 > p->dwGetReste()) DescAbimee();
  for (u16 i = 0; i < nItems; ++i) {
    auto* pcl = pclDesc->pclAddItem(new CItem());
    // Through the setter, which keeps the standard form items are found by.
    pcl->xSetName(DescLitChaine(p, nVersion, DESC_NOM).c_str());
    *p >> pcl->m_nTypeAnalyse >> pcl->m_nType;
    switch (pcl->m_nTypeAnalyse) {
      case 19:
      case 20: pcl->m_nTypeAnalyse = 36; break;
      case 21:
      case 22: pcl->m_nTypeAnalyse = 3; break;
      case 31:
      case 32: pcl->m_nTypeAnalyse = 5; break;
      default: break;
    }
    CItem::s_bTypesOfQBType(pcl->m_nTypeAnalyse, nullptr, &pcl->m_wTypeKL);
    const u8* pbyGUID = p->xpbyLit(kDESC_TAILLE_GUID);
    pcl->m_sGUID.assign(reinterpret_cast<const char*>(pbyGUID), strnlen(reinterpret_cast<const char*>(pbyGUID), kDESC_TAILLE_GUID - 1));
    u16 wCle;
    *p >> wCle;
    if (nMineure > 3) *p >> pcl->m_wContenu;
    *p >> pcl->m_nDimension >> pcl->m_nTaille >> pcl->m_nIndiceLogique;
    p->xpbyLit(pcl->m_nDimension);
    if (wCle != 0) {
      pcl->m_bCle = true;
      pcl->m_wCle = static_cast<u16>(wCle & (kDESC_BITS_CLE | CItem::kCLE_DESCENDANT));
      if ((wCle & CItem::kCLE_COMPOSEE) != 0) {
        u16 nComposantes;
        *p >> nComposantes;
        if (static_cast<u64>(nComposantes) * 4 > p->dwGetReste()) DescAbimee();
        pcl->m_tabComposantes.resize(nComposantes);
        for (CItem::STComposante& st : pcl->m_tabComposantes) *p >> st.nIndicePhysique >> st.wFlags;
      } else {
        // A key that is not composed is its own one component, as the
        // analysis and the description's completion make it: the values
        // of a key (a filter's bounds of component lists, a key built
        // from values) are laid out through it.
        pcl->m_tabComposantes.assign(1, CItem::STComposante(pcl->m_nIndicePhysique, pcl->m_wCle));
        pcl->m_tabComposantes[0].pclItem = pcl;
      }
    }
  }
  // A composed key's size is the sum of its components' useful sizes (a
  // text's without its terminator); a component beyond the items is damage.
  for (CItem* pcl : pclDesc->tabGetItems()) {
    if (!pcl->m_bCle || !pcl->bComposedKey()) continue;
    u32 nTaille = 0;
    for (const CItem::STComposante& st : pcl->m_tabComposantes) {
      if (st.nIndicePhysique >= pclDesc->tabGetItems().size()) DescAbimee();
      const CItem* pclC = pclDesc->pclGetItem(st.nIndicePhysique);
      const u32 nFin = pclC->m_nType == CItem::TYPE_TEXTE ? 1 : pclC->m_nType == CItem::TYPE_UNICODE ? 2 : 0;
      nTaille += pclC->m_nTaille > nFin ? pclC->m_nTaille - nFin : 0;
    }
    if (nTaille > 0xFFFF) DescAbimee();
    pcl->m_nTaille = static_cast<u16>(nTaille);
  }
  // Items whose sizes add up past what a record of the file can hold would
  // be given offsets that wrap, outside their record.
  if (!s_bRecordSizeFits(pclDesc)) DescAbimee();
  *pnItems = nItems;
}

// ---- the whole block ----------------------------------------------------------------------

void CFileFic::_GetFileFicHeader(CVJBuffer* p, u32 nVersion) {
  const CTableDesc* pclDesc = m_pclDesc;
  const CTableDesc* pclLog = pclDesc->pclGetLogTable();
  if (pclDesc->bHasComputedColumnVolatileNatif() || (pclLog != nullptr && pclLog->bHasComputedColumnVolatileNatif())) {
    _CXErrorModule7 cl;
    cl.SetUserError(&gstMyModuleInfo7, kDESC_ERR_VOLATILE);
    QBAddReferenceIE(&cl, 5, 13);
    cl.AddDebugMessageNoFormat(kQB_INTERNAL_ERROR);
    throw cl;
  }
  const CTableDesc* apclTables[2] = {pclDesc, pclLog};
  const int nTables = pclLog != nullptr ? 2 : 1;
  __xEcritTable(p, nVersion, pclDesc);
  *p << static_cast<u8>(pclLog != nullptr ? 1 : 0);
  if (pclLog != nullptr) {
    __xEcritTable(p, nVersion, pclLog);
    const_cast<CTableDesc*>(pclLog)->ReComputeRecordSize();
    CRecordQB clDefaut(pclLog->nGetRecordSizeOnDisk(), static_cast<u32>(pclLog->nGetNumItemPhysicallyInFic()));
    s_xFillDefaultRecord(pclLog, &clDefaut);
    p->Set(clDefaut.pbyGetImage(), clDefaut.nGetSizeOnDisk());
  }
  DescEcritChaine(p, nVersion, pclDesc->m_sOperations, DESC_OPTIONNEL);
  DescEcritChaine(p, nVersion, pclDesc->m_sReplication, DESC_OPTIONNEL);
  *p << pclDesc->m_nCharset;
  DescEcritOptions(p, pclDesc);
  DescEcritChaine(p, nVersion, pclDesc->m_sSauvegardeLog, DESC_OPTIONNEL);
  if (pclLog != nullptr) {
    DescEcritChaine(p, nVersion, pclLog->m_sSauvegardeLog, DESC_OPTIONNEL);
    DescEcritChaine(p, nVersion, pclLog->m_sOperations, DESC_OPTIONNEL);
    DescEcritChaine(p, nVersion, pclLog->m_sReplication, DESC_OPTIONNEL);
    DescEcritOptions(p, pclLog);
  }
  for (int t = 0; t < nTables; ++t) DescEcritUnicodeDecimal(p, apclTables[t]);
  for (int t = 0; t < nTables; ++t)
    for (const CItem* pcl : apclTables[t]->tabGetItems()) DescEcritChaine(p, nVersion, pcl->m_sLegende, DESC_CHEMIN);
  for (int t = 0; t < nTables; ++t) DescEcritChaine(p, nVersion, apclTables[t]->m_sLegende, DESC_NOM);
  for (int t = 0; t < nTables; ++t)
    for (const CItem* pcl : apclTables[t]->tabGetItems())
      if (pcl->m_bCle) *p << pcl->m_nTailleCle;
  for (int t = 0; t < nTables; ++t) DescEcritFT(p, nVersion, apclTables[t]);
  for (int t = 0; t < nTables; ++t)
    for (const CItem* pcl : apclTables[t]->tabGetItems())
      if (pcl->bIsUnicode()) DescEcritTexte(p, pcl->m_sLocaleDecrite);
  for (int t = 0; t < nTables; ++t) DescEcritTexte(p, apclTables[t]->m_sLocaleCreation);
  *p << pclDesc->m_nUpgrade;
  *p << pclDesc->m_nCryptDonnees << pclDesc->m_nCryptIndex << pclDesc->m_nCryptMemo;
  *p << static_cast<u8>(((pclDesc->m_nFlags & CTableDesc::kFLAG_VARIANTE_DONNEES) != 0 ? 1 : 0) |
                        ((pclDesc->m_nFlags & CTableDesc::kFLAG_VARIANTE_INDEX) != 0 ? 2 : 0) |
                        ((pclDesc->m_nFlags & CTableDesc::kFLAG_VARIANTE_MEMO) != 0 ? 4 : 0));
  for (int t = 0; t < nTables; ++t) apclTables[t]->SerialiseEnumerationCombinationTypeFIC(p);
  for (int t = 0; t < nTables; ++t) DescEcritCalcules(p, apclTables[t]);
}

void CFileFic::_xInitTableDesc(CVJBuffer* p, u32 nVersion) {
  const u32 nMineure = DescMineure(nVersion);
  auto* pclDesc = new CTableDesc();
  pclDesc->dwAddRef();
  try {
    int nItems = 0;
    __xLitTable(p, nVersion, pclDesc, &nItems);
    pclDesc->m_sGUIDAnalyse = pszGetAnalysisGUID();
    pclDesc->m_sGUIDTable = pszGetTableGUID();
    pclDesc->m_bReplique = bGetReplicated();
    CTableDesc* pclLog = nullptr;
    if (nMineure > 3 && DescReste(p)) {
      u8 byLog;
      *p >> byLog;
      if (byLog == 1) {
        pclLog = new CTableDesc();
        pclDesc->SetLogTable(pclLog);
        int nItemsLog = 0;
        __xLitTable(p, nVersion, pclLog, &nItemsLog);
        pclLog->m_bLog = true;
        pclLog->ReComputeRecordSize();
        const u32 nS = pclLog->nGetRecordSizeOnDisk();
        if (nMineure > 4) {
          const u8* pby = p->xpbyLit(nS);
          s_xTakeStoredDefaultRecord(pclLog, pby, nS);
        } else {
          // An empty one: fresh image, memo references -1.
          CRecordQB clDefaut(nS, static_cast<u32>(pclLog->nGetNumItemPhysicallyInFic()));
          for (const CItem* pcl : pclLog->tabGetItems()) {
            const bool bMemo = pcl->m_nType == CItem::TYPE_MEMO_TEXTE || pcl->m_nType == CItem::TYPE_MEMO_BINAIRE ||
                               pcl->m_nType == CItem::TYPE_MEMO_UNICODE;
            if (bMemo && pcl->bStocke() && pcl->m_nOffset + pcl->nGetTailleDisque() <= nS - clDefaut.nGetFirstCodedByte())
              std::memset(clDefaut[pcl->m_nOffset], 0xFF, pcl->nGetTailleDisque());
          }
          s_xTakeStoredDefaultRecord(pclLog, clDefaut.pbyGetImage(), nS);
        }
      }
    }
    const CTableDesc* apclTables[2] = {pclDesc, pclLog};
    const int nTables = pclLog != nullptr ? 2 : 1;
    if (DescReste(p)) pclDesc->m_sOperations = DescLitChaine(p, nVersion, DESC_OPTIONNEL);
    if (p->dwGetReste() > 1) pclDesc->m_sReplication = DescLitChaine(p, nVersion, DESC_OPTIONNEL);
    if (nMineure >= 10 && DescReste(p)) *p >> pclDesc->m_nCharset;
    if (nMineure >= 11 && DescReste(p)) DescLitOptions(p, pclDesc);
    if (DescReste(p)) pclDesc->m_sSauvegardeLog = DescLitChaine(p, nVersion, DESC_OPTIONNEL);
    if (pclLog != nullptr && DescReste(p)) {
      pclLog->m_sSauvegardeLog = DescLitChaine(p, nVersion, DESC_OPTIONNEL);
      pclLog->m_sOperations = DescLitChaine(p, nVersion, DESC_OPTIONNEL);
      pclLog->m_sReplication = DescLitChaine(p, nVersion, DESC_OPTIONNEL);
      DescLitOptions(p, pclLog);
    }
    if (DescReste(p))
      for (int t = 0; t < nTables; ++t) DescLitUnicodeDecimal(p, const_cast<CTableDesc*>(apclTables[t]));
    if (nMineure >= 16 && DescReste(p))
      for (int t = 0; t < nTables; ++t)
        for (CItem* pcl : apclTables[t]->tabGetItems()) pcl->m_sLegende = DescLitChaine(p, nVersion, DESC_CHEMIN);
    if (nMineure >= 17 && DescReste(p))
      for (int t = 0; t < nTables; ++t)
        const_cast<CTableDesc*>(apclTables[t])->m_sLegende = DescLitChaine(p, nVersion, DESC_NOM);
    if (nMineure >= 18 && DescReste(p))
      for (int t = 0; t < nTables; ++t)
        for (CItem* pcl : apclTables[t]->tabGetItems())
          if (pcl->m_bCle) {
            // Past the greatest key size an item may state no index takes
            // the key, and each key computed for it would allocate as much.
            *p >> pcl->m_nTailleCle;
            if (pcl->m_nTailleCle > CItem::kTAILLE_CLE_MAX) DescAbimee();
          }
    if (nMineure >= 19 && DescReste(p))
      for (int t = 0; t < nTables; ++t) DescLitFT(p, nVersion, const_cast<CTableDesc*>(apclTables[t]));
    if (nMineure >= 20 && DescReste(p))
      for (int t = 0; t < nTables; ++t)
        for (CItem* pcl : apclTables[t]->tabGetItems())
          if (pcl->bIsUnicode()) pcl->m_sLocaleDecrite = DescLitTexte(p);
    if (nMineure >= 21 && DescReste(p))
      for (int t = 0; t < nTables; ++t) const_cast<CTableDesc*>(apclTables[t])->m_sLocaleCreation = DescLitTexte(p);
    if (nMineure >= 23 && DescReste(p)) *p >> pclDesc->m_nUpgrade;
    pclDesc->m_nFlags &= ~(CTableDesc::kFLAG_VARIANTE_DONNEES | CTableDesc::kFLAG_VARIANTE_INDEX |
                           CTableDesc::kFLAG_VARIANTE_MEMO);
    if (nMineure >= 24 && DescReste(p)) {
      u8 byVariantes;
      *p >> pclDesc->m_nCryptDonnees >> pclDesc->m_nCryptIndex >> pclDesc->m_nCryptMemo >> byVariantes;
      if ((byVariantes & 1) != 0) pclDesc->m_nFlags |= CTableDesc::kFLAG_VARIANTE_DONNEES;
      if ((byVariantes & 2) != 0) pclDesc->m_nFlags |= CTableDesc::kFLAG_VARIANTE_INDEX;
      if ((byVariantes & 4) != 0) pclDesc->m_nFlags |= CTableDesc::kFLAG_VARIANTE_MEMO;
    }
    if (nMineure >= 25 && DescReste(p))
      for (int t = 0; t < nTables; ++t) const_cast<CTableDesc*>(apclTables[t])->DeserialiseEnumerationCombinationTypeFIC(p);
    if (nMineure >= 26 && DescReste(p))
      for (int t = 0; t < nTables; ++t) DescLitCalcules(p, const_cast<CTableDesc*>(apclTables[t]));
    // The file keeps the paths in their effective form: they are the
    // described ones too, so that a recompute of the paths (a new
    // substitution directory) keeps them and a header written again
    // holds them still.
    const auto Decrits = [](CTableDesc* pcl) {
      pcl->m_sRepertoireDecrit = pcl->m_sRepertoire;
      pcl->m_sSauvegardeDecrit = pcl->m_sSauvegarde;
      pcl->m_sOperationsDecrit = pcl->m_sOperations;
      pcl->m_sReplicationDecrit = pcl->m_sReplication;
      pcl->m_sSauvegardeLogDecrit = pcl->m_sSauvegardeLog;
      pcl->m_bSauvegardeLogAbsente = pcl->m_sSauvegardeLog.empty();
    };
    for (int t = 0; t < nTables; ++t) Decrits(const_cast<CTableDesc*>(apclTables[t]));
    pclDesc->m_bLectureSeule = true;
    pclDesc->ReComputeRecordSize();
  } catch (...) {
    pclDesc->dwRelease();
    throw;
  }
  if (m_pclDesc != nullptr) m_pclDesc->dwRelease();
  m_pclDesc = pclDesc;
}

}  // namespace vj
