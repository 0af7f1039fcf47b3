#include "db/fulltext/CFTIndex.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <set>
#include <utility>
#include <vector>


#include "db/access/CDataAccess.h"
#include "db/files/CFileNdx.h"
#include "db/files/CLocks.h"
#include "db/files/CNode.h"
#include "db/files/CQBConvertKey.h"
#include "db/files/CReindexInfo.h"
#include "db/fulltext/CFTStemmer.h"
#include "db/fulltext/CHTMLTokenizer.h"
#include "db/fulltext/FTBornesMot.h"
#include "db/fulltext/FTParcours.h"
#include "db/module/ErreursQB.h"
#include "db/tables/CFTDesc.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/platform/WinUtf8.h"
#include "util/strings/CodePages.h"

namespace vj {

namespace {

constexpr unsigned int kFTINDEX_ABSENTE = 71604;

CFTIndex::PFNApresEntree& pfnFTIndexApresEntree() {
  static CFTIndex::PFNApresEntree s_pfn = nullptr;
  return s_pfn;
}

// The tokenizer terminated on every exit of a record operation.
class CFTIndexFin {
 public:
  explicit CFTIndexFin(ITokenizer* pcl) : m_pcl(pcl) {}
  ~CFTIndexFin() { m_pcl->vTerminate(); }
  CFTIndexFin(const CFTIndexFin&) = delete;
  CFTIndexFin& operator=(const CFTIndexFin&) = delete;

 private:
  ITokenizer* m_pcl;
};

// A node of the tree given back to the cache on every exit.
class CFTIndexNoeud {
 public:
  CFTIndexNoeud(CBTree* pclArbre, CNode* pcl) : m_pclArbre(pclArbre), m_pcl(pcl) {}
  ~CFTIndexNoeud() { m_pclArbre->__xForgetNode(m_pcl); }
  CFTIndexNoeud(const CFTIndexNoeud&) = delete;
  CFTIndexNoeud& operator=(const CFTIndexNoeud&) = delete;
  CNode* operator->() const { return m_pcl; }
  void Reset(CNode* pcl) {
    m_pclArbre->__xForgetNode(m_pcl);
    m_pcl = pcl;
  }

 private:
  CBTree* m_pclArbre;
  CNode* m_pcl;
};

std::wstring sFTIndexMot(const CToken& cl) {
  const std::string s = cl.sGetValue();
  std::wstring ws(s.size() + 1, L'\0');
  const int n = MultiByteToWideChar(kCodePageUTF8, 0, s.data(), static_cast<int>(s.size()), ws.data(),
                                    static_cast<int>(ws.size()));
  ws.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return ws;
}

// The room where a thread's walks gather a word's entries (CFTIndex::
// __xSearchToken), kept up to kFT_ENTREES_GARDEES entries.
constexpr std::size_t kFT_ENTREES_GARDEES = std::size_t{1} << 17;
std::vector<std::pair<i64, double>>& s_FTEntreesLues() {
  thread_local std::vector<std::pair<i64, double>> s_tab;
  return s_tab;
}

// A walk's state over the leaves: the key sought (a word's 20 bytes as
// three machine words, a prefix's bytes), the leaf's entries to read, and
// whether the records found so far ascend in the index file's order.
struct STFTFeuilleLue {
  u64 aCle[3] = {};
  const u8* pCle = nullptr;
  u32 nLongueur = 0;
  const u8* p = nullptr;  // the leaf's first entry to read
  u32 nPas = 0;           // an entry's size
  u32 nCle = 0;           // its key's length
  u32 n = 0;              // the entries left in the leaf
  std::pair<i64, double>* pSortie = nullptr;
  // The order of the last record found + 1 (0: none yet), and not 0 once
  // a record came at or below the one before it.
  u64 nSeuil = 0;
  u64 nDesordre = 0;

  bool bMeme(const u8* pEntree) const {
    if (nLongueur != CTokenKey::kPREFIXE) return std::memcmp(pEntree, pCle, nLongueur) == 0;
    return bMemeMot(pEntree);
  }
  bool bMemeMot(const u8* pEntree) const {
    u64 a[3] = {};
    std::memcpy(a, pEntree, CTokenKey::kPREFIXE);
    return ((a[0] ^ aCle[0]) | (a[1] ^ aCle[1]) | (a[2] ^ aCle[2])) == 0;
  }
  // The order of a record is never all ones (a record is not negative),
  // so that the threshold does not wrap.
  void Note(i64 r) {
    const u64 nOrdre = CRecordTable::nOrdre(r);
    nDesordre |= static_cast<u64>(nOrdre < nSeuil);
    nSeuil = nOrdre + 1;
  }
};

// The entries read, each weight multiplied by the word's factor, as a
// forward iterator: the list is made from them at once at its size, its
// pairs written once (not zeroed first).
class CFTEntreesPonderees {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = std::pair<i64, double>;
  using difference_type = std::ptrdiff_t;
  using pointer = const value_type*;
  using reference = value_type;

  CFTEntreesPonderees(const value_type* p, double dFacteur) : m_p(p), m_dFacteur(dFacteur) {}
  value_type operator*() const { return {m_p->first, m_p->second * m_dFacteur}; }
  CFTEntreesPonderees& operator++() {
    ++m_p;
    return *this;
  }
  CFTEntreesPonderees operator++(int) {
    CFTEntreesPonderees cl = *this;
    ++m_p;
    return cl;
  }
  bool operator==(const CFTEntreesPonderees& cl) const { return m_p == cl.m_p; }
  difference_type operator-(const CFTEntreesPonderees& cl) const { return m_p - cl.m_p; }

 private:
  const value_type* m_p;
  double m_dFacteur;
};

// The leaf's entries of the key from st.p on, written from st.pSortie:
// how many were, fewer than st.n when an entry of another key or the
// greatest key ends the walk. bHuit: eight-byte record numbers; bMot: a
// whole word's key (else a prefix's).
template <bool bHuit, bool bMot>
u32 nFTLitFeuille(STFTFeuilleLue* pst) {
  STFTFeuilleLue& st = *pst;
  const u8* p = st.p;
  const u32 nPas = st.nPas;
  const u32 nCle = st.nCle;
  std::pair<i64, double>* const pSortie = st.pSortie;
  const u64 nCle0 = st.aCle[0];
  const u64 nCle1 = st.aCle[1];
  const u64 nCle2 = st.aCle[2];
  u64 nSeuil = st.nSeuil;
  u64 nDesordre = st.nDesordre;
  std::pair<i64, double>* pFin = pSortie + st.n;
  std::pair<i64, double>* pIci = pSortie;
  for (; pIci != pFin; ++pIci, p += nPas) {
    if constexpr (bMot) {
      u64 a[3] = {};
      std::memcpy(a, p, CTokenKey::kPREFIXE);
      if (((a[0] ^ nCle0) | (a[1] ^ nCle1) | (a[2] ^ nCle2)) != 0) break;
    } else if (std::memcmp(p, st.pCle, st.nLongueur) != 0) {
      break;
    }
    const u8* q = p + nCle;
    // The greatest key: a negative record number (four bytes: all ones).
    i64 r;
    if constexpr (bHuit) {
      r = CNode::s_oLitOffset48(q, true);
      if (r < 0) break;
    } else {
      const u32 v = u32{q[0]} | u32{q[1]} << 8 | u32{q[2]} << 16 | u32{q[3]} << 24;
      if (v == 0xFFFFFFFFu) break;
      r = static_cast<i64>(v);
    }
    double d;
    std::memcpy(&d, q + (bHuit ? 8 : 4), sizeof d);
    const u64 nOrdre = CRecordTable::nOrdre(r);
    nDesordre |= static_cast<u64>(nOrdre < nSeuil);
    nSeuil = nOrdre + 1;
    *pIci = {r, d};
  }
  st.nSeuil = nSeuil;
  st.nDesordre = nDesordre;
  return static_cast<u32>(pIci - pSortie);
}

// The filter record of a kind, null when none.
const CFTDesc::STFiltre* pFTIndexFiltre(const CFTDesc* pclDesc, u32 nGenre) { return pclDesc->pclGetFilterInfo(nGenre); }

}  // namespace

// ---- The rebuild's triples.

std::atomic<u64> CFTReindexArray::mg_nMaxBufferSize{CFTReindexArray::kBUFFER_MAX_DEFAUT};

std::string CFTReindexArray::_GetTempDir(const wchar_t* pszDirectory) {
  std::string s;
  if (pszDirectory != nullptr && pszDirectory[0] != 0) {
    plateforme::bWideVersUTF8(pszDirectory, s);
    return s;
  }
  const char* pszTmp = std::getenv("TMPDIR");
  s = pszTmp != nullptr && pszTmp[0] != 0 ? pszTmp : "/tmp";
  struct stat st {};
  if (::stat(s.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) xThrowError(kSOURCE, 1, kQB_ERREUR_GPF);
  return s;
}

u64 CFTReindexArray::_xvnCalculateMaxKeyAndAllocateBuffer(i64 /*nExpected*/, const wchar_t* pszDirectory) {
  constexpr u64 kSEUIL_90 = 0x0FFFFFFF;
  constexpr u64 kOCTETS_MAX = 0xFFFFFFF0;
  constexpr u64 kELEMENTS_MIN = 4;
  _SetDirectory(_GetTempDir(pszDirectory));
  const u64 nElement = nGetElementSize();
  u64 nMemoire = nGetAvailableMemory();
  if (nMemoire > kSEUIL_90) nMemoire = nMemoire / 100 * 90 + nMemoire % 100 * 90 / 100;
  const u64 nPlafond = mg_nMaxBufferSize.load();
  if (nPlafond != 0 && nMemoire > nPlafond) nMemoire = nPlafond;
  u64 n = nMemoire / nElement;
  if (n * nElement > kOCTETS_MAX) n = kOCTETS_MAX / nElement;
  if (n < kELEMENTS_MIN) n = kELEMENTS_MIN;
  while (!_vbAllocateBuffer(n * nElement)) {
    n = n * 8 / 10;
    if (n < kELEMENTS_MIN) throw std::bad_alloc();
  }
  return n;
}

void CFTReindexArray::xInsert(const CTokenKey& stCle, i64 nRecord, double dPoids) {
  u8 ab[CTokenKey::kTAILLE + 16];
  std::memcpy(ab, stCle.aby, CTokenKey::kTAILLE);
  const u64 v = static_cast<u64>(nRecord);
  for (u32 i = 0; i < m_nOctetsNumero; ++i) ab[CTokenKey::kTAILLE + i] = static_cast<u8>(v >> (8 * i));
  u64 w = 0;
  std::memcpy(&w, &dPoids, 8);
  for (u32 i = 0; i < 8; ++i) ab[CTokenKey::kTAILLE + m_nOctetsNumero + i] = static_cast<u8>(w >> (8 * i));
  CReindexArray::xInsert(ab, nRecord);
}

bool CFTReindexArray::__bDecode(bool bTrouve, const u8* p, i64 nRecord, const CTokenKey** ppCle, i64* pnRecord,
                                double* pdPoids) const {
  if (!bTrouve) return false;
  *ppCle = reinterpret_cast<const CTokenKey*>(p);
  *pnRecord = nRecord;
  u64 w = 0;
  for (int i = 7; i >= 0; --i) w = w << 8 | p[CTokenKey::kTAILLE + m_nOctetsNumero + static_cast<u32>(i)];
  std::memcpy(pdPoids, &w, 8);
  return true;
}

bool CFTReindexArray::bGetFirst(const CTokenKey** ppCle, i64* pnRecord, double* pdPoids) {
  const u8* p = nullptr;
  i64 n = -1;
  const bool b = CReindexArray::bGetFirst(&p, &n);
  return __bDecode(b, p, n, ppCle, pnRecord, pdPoids);
}

bool CFTReindexArray::bGetNext(const CTokenKey** ppCle, i64* pnRecord, double* pdPoids) {
  const u8* p = nullptr;
  i64 n = -1;
  const bool b = CReindexArray::bGetNext(&p, &n);
  return __bDecode(b, p, n, ppCle, pnRecord, pdPoids);
}

// ---- The index.

CFTIndex::CFTIndex(const CFTDesc* pclDesc)
    : CBTree(nullptr), m_nIdentifiant(pclDesc->nGetValeur()), m_sNom(pclDesc->pszGetName()),
      m_tabItems(pclDesc->m_tabItems) {
  SetWithKeyInfo();
  const CFTDesc::STFiltre* pVersion = pFTIndexFiltre(pclDesc, 8);
  const u32 nVersion = pVersion != nullptr ? pVersion->nValeur : pclDesc->nGetVersionTokenizer();
  const u32 nVersionLue = nVersion == 2 ? 2 : 1;
  const bool bRTF = pFTIndexFiltre(pclDesc, 3) != nullptr;
  const bool bHTML = pFTIndexFiltre(pclDesc, 4) != nullptr;
  if (bRTF || bHTML)
    m_pclTokenizer = std::make_unique<CMultiTokenizer>(bRTF, bHTML, nVersionLue);
  else
    m_pclTokenizer = std::make_unique<CSimpleTokenizer>(nVersionLue);
  __InitFilter(pclDesc);
}

CFTIndex::~CFTIndex() = default;

void CFTIndex::__InitFilter(const CFTDesc* pclDesc) {
  const CFTDesc::STFiltre* pLongueur = pFTIndexFiltre(pclDesc, 2);
  if (pLongueur != nullptr && pLongueur->nValeur != 0)
    m_pclTokenizer->AddFilter(std::make_unique<CFTFilterSmallWord>(pLongueur->nValeur));
  const bool bCasse = pFTIndexFiltre(pclDesc, 0) != nullptr;
  const bool bAccent = pFTIndexFiltre(pclDesc, 1) != nullptr;
  if (bCasse || bAccent) m_pclTokenizer->AddFilter(std::make_unique<CFTFilterCaseAccent>(bCasse, bAccent));
  const CFTDesc::STFiltre* pArrets = pFTIndexFiltre(pclDesc, 5);
  if (pArrets != nullptr && !pArrets->tabParametres.empty())
    m_pclTokenizer->AddFilter(std::make_unique<CFTFilterStopWord>(pArrets->tabParametres));
  const CFTDesc::STFiltre* pSynonymes = pFTIndexFiltre(pclDesc, 6);
  if (pSynonymes != nullptr && !pSynonymes->tabParametres.empty())
    m_pclTokenizer->AddFilter(std::make_unique<CFTFilterSynonyme>(pSynonymes->tabParametres));
  const CFTDesc::STFiltre* pRacines = pFTIndexFiltre(pclDesc, 7);
  if (pRacines != nullptr) m_pclTokenizer->AddFilter(std::make_unique<CFTFilterStemmer>(pRacines->nValeur, bCasse));
}

i64 CFTIndex::xoCreate(CDataAccess* pclAccess, CFileNdx* pclFile, CVJBuffer* pclBuffer) {
  return CBTree::xoCreate(pclAccess, pclFile, pclBuffer, CTokenKey::kTAILLE, false, false);
}

void CFTIndex::xOpen(CDataAccess* pclAccess, CFileNdx* pclFile, CVJBuffer* pclBuffer, i64 oHeader) {
  // A file whose table of roots holds no tree for the index (a kill between
  // its emptying and the trees' creation) is damaged: the stream would read
  // offset -1 as its current position.
  if (oHeader < 0) pclFile->xThrowIndexError(kSOURCE_FT, 5, 71502);
  CBTree::xOpen(pclAccess, pclFile, pclBuffer, oHeader, false, false);
  // A full-text tree has 24-byte keys: another length is a damaged root.
  if (nGetKeyLength() != CTokenKey::kTAILLE) pclFile->xThrowIndexError(kSOURCE_FT, 2, 71502);
}

bool CFTIndex::__bNextToken(CToken* pclMot) {
  for (;;) {
    pclMot->Clear();
    if (!m_pclTokenizer->bGetRawToken(pclMot)) return false;
    if (pclMot->bASCII()) {
      if (m_pclTokenizer->bFilter(pclMot, false)) return true;
      continue;
    }
    if (__bFilterOutsideASCII(pclMot)) return true;
  }
}

bool CFTIndex::__bFilterOutsideASCII(CToken* pclMot) {
  const char* p = pclMot->pGetBytes();
  const u32 n = pclMot->nGetLength();
  auto it = m_mapFiltres.find(std::string_view(p, n));
  if (it == m_mapFiltres.end()) {
    if (m_mapFiltres.size() >= kFILTRES_MAX) m_mapFiltres.clear();
    std::string sBrut(p, n);
    const bool bGarde = m_pclTokenizer->bFilter(pclMot, false);
    m_mapFiltres.emplace(std::move(sBrut), STMotFiltre{bGarde, bGarde ? pclMot->sGetValue() : std::string()});
    return bGarde;
  }
  if (!it->second.bGarde) return false;
  pclMot->SetValueCopy(it->second.sFiltre.data(), static_cast<u32>(it->second.sFiltre.size()));
  return true;
}

void CFTIndex::__xTokenize(u32 nCharset, const CFTIndexValues& clValeurs, CTokenWeightHash* pclTable) {
  CToken clMot;
  for (u32 i = 0; i < clValeurs.nGetCount(); ++i) {
    m_pclTokenizer->SetNextValueWithoutZero(clValeurs[i].bSansZero);
    m_pclTokenizer->vInitialize(clValeurs[i].pValeur, clValeurs[i].nTaille, clValeurs[i].bUnicode, nCharset);
    while (__bNextToken(&clMot)) pclTable->Add(clMot);
  }
}

void CFTIndex::__xTokenize(u32 nCharset, const CFTIndexValues& clValeurs, CTokenInfoHash* pclTable) {
  CToken clMot;
  if (pclTable->bRemembersRawWords()) {
    // The words as the tokenizer gives them: an ASCII one is filtered, one
    // outside ASCII the first time the table meets it; a kept one takes
    // the next position (the positions run on across the values, as the
    // tokenizer's do).
    u32 nPosition = 0;
    std::string sBrut;
    // Filters that decide on an ASCII word by its length and change at most
    // its case: a word whose length and first letter no kept word has only
    // takes its position, when long enough, without being filtered.
    u32 nMin = 0;
    const bool bParLongueur = m_pclTokenizer->bASCIIByLength(&nMin);
    // The raw word in clMot, ASCII or not, filtered and given its position.
    const auto Traite = [&](bool bASCII, const CTokenInfoHash::STBrut** ppstVu = nullptr) {
      const char* p = clMot.pGetBytes();
      const u32 n = clMot.nGetLength();
      CTokenInfo* pclInfo = nullptr;
      if (bASCII && bParLongueur && n != 0 && !pclTable->bMayKeepASCII(*p, n)) {
        if (n >= nMin) ++nPosition;
        return;
      }
      if (bASCII && !bParLongueur) {
        if (!m_pclTokenizer->bFilter(&clMot, false)) return;
        pclInfo = pclTable->pclEntryFor(clMot.pGetBytes(), clMot.nGetLength());
      } else {
        // A word outside ASCII, or one of the few ASCII words of a kept
        // word's length and first letter (mostly the kept words
        // themselves): remembered with what the filters made of it.
        const CTokenInfoHash::STBrut* pst = pclTable->pstFindRaw(p, n);
        if (pst == nullptr) {
          sBrut.assign(p, n);
          const bool bGarde = bASCII ? m_pclTokenizer->bFilter(&clMot, false) : __bFilterOutsideASCII(&clMot);
          pst = &pclTable->AddRaw(sBrut.data(), static_cast<u32>(sBrut.size()), bGarde ? &clMot : nullptr);
        }
        if (ppstVu != nullptr) *ppstVu = pst;
        if (!pst->bGarde) return;
        pclInfo = pst->pclInfo;
      }
      if (pclInfo != nullptr) pclInfo->tabPositions.push_back(nPosition);
      ++nPosition;
    };
    for (u32 i = 0; i < clValeurs.nGetCount(); ++i) {
      m_pclTokenizer->SetNextValueWithoutZero(clValeurs[i].bSansZero);
      m_pclTokenizer->vInitialize(clValeurs[i].pValeur, clValeurs[i].nTaille, clValeurs[i].bUnicode, nCharset);
      const u8* pLu = nullptr;
      const u8* pLuFin = nullptr;
      const bool* abLus = nullptr;
      if (m_pclTokenizer->vbGetRawText(&pLu, &pLuFin, &abLus)) {
        // Copies whose address no call takes, so that they stay in
        // registers through the loop.
        const u8* p = pLu;
        const u8* const pFin = pLuFin;
        const bool* const abSeparateurs = abLus;
        // A value read where it lies: its words cut here, so that an ASCII
        // word that no kept word's length and first letter match only
        // counts its position, without a token.
        for (;;) {
          while (p < pFin && abSeparateurs[*p]) ++p;
          if (p >= pFin) break;
          const u8* const pMot = p;
          bool bASCII = true;
          p = ITokenizer::s_pRawWordEnd(p, pFin, abSeparateurs, &bASCII);
          const auto n = static_cast<u32>(p - pMot);
          if (bASCII && bParLongueur && !pclTable->bMayKeepASCII(static_cast<char>(*pMot), n)) {
            if (n >= nMin) ++nPosition;
            continue;
          }
          if (!bASCII) {
            // Met before on the same bytes: its filtered form known
            // without converting it.
            if (const CTokenInfoHash::STBrut* pst = pclTable->pstFindRawBytes(nCharset, pMot, n)) {
              if (!pst->bGarde) continue;
              if (pst->pclInfo != nullptr) pst->pclInfo->tabPositions.push_back(nPosition);
              ++nPosition;
              continue;
            }
          }
          clMot.Clear();
          m_pclTokenizer->vRawWord(pMot, n, &clMot);
          const CTokenInfoHash::STBrut* pstVu = nullptr;
          Traite(bASCII, &pstVu);
          if (!bASCII && pstVu != nullptr) pclTable->AddRawBytes(nCharset, pMot, n, *pstVu);
        }
        continue;
      }
      for (;;) {
        clMot.Clear();
        if (!m_pclTokenizer->bGetRawToken(&clMot)) break;
        Traite(clMot.bASCII());
      }
    }
    return;
  }
  for (u32 i = 0; i < clValeurs.nGetCount(); ++i) {
    m_pclTokenizer->SetNextValueWithoutZero(clValeurs[i].bSansZero);
    m_pclTokenizer->vInitialize(clValeurs[i].pValeur, clValeurs[i].nTaille, clValeurs[i].bUnicode, nCharset);
    u32 nPosition = 0;
    while (m_pclTokenizer->vbGetNextToken(&clMot, &nPosition)) pclTable->Add(clMot, nPosition);
  }
}

void CFTIndex::SetApresEntree(PFNApresEntree pfn) { pfnFTIndexApresEntree() = pfn; }

void CFTIndex::__xInsert(CDataAccess* pclAccess, const CTokenKey& stCle, i64 r, double dPoids) {
  xInsert(pclAccess, stCle.aby, r, nullptr, dPoids);
  if (pfnFTIndexApresEntree() != nullptr) pfnFTIndexApresEntree()();
}

void CFTIndex::__xDelete(CDataAccess* pclAccess, const CTokenKey& stCle, const CToken& clMot, i64 r) {
  try {
    xDelete(pclAccess, stCle.aby, r);
  } catch (CXError& cl) {
    if (cl.nGetUserErrorCode() != kFTINDEX_ABSENTE) throw;
    const wchar_t* pszFichier = pclGetFile() != nullptr ? pclGetFile()->pszGetNomFichier() : L"";
    _CXErrorModule7 clErreur;
    clErreur.SetUserError(&gstMyModuleInfo7, kERR_ENTREE_ABSENTE, sFTIndexMot(clMot).c_str(), m_sNom.c_str(),
                          pszFichier);
    clErreur.AddInfo(CXError::EIT_SRCFILE, pszFichier);
    QBAddReferenceIE(&clErreur, kSOURCE_FT, 1);
    throw clErreur;
  }
}

void CFTIndex::__OteEntrees(CDataAccess* pclAccess, const std::vector<const CTokenKey*>& tab, i64 r) {
  for (const CTokenKey* pCle : tab) {
    try {
      xDelete(pclAccess, pCle->aby, r);
    } catch (...) {  // the first failure is the one passed on
    }
  }
}

void CFTIndex::__RemetEntrees(CDataAccess* pclAccess, const std::vector<const CTokenKey*>& tab,
                              const CTokenWeightHash& clTable, i64 r) {
  for (const CTokenKey* pCle : tab) {
    try {
      __xInsert(pclAccess, *pCle, r, clTable.tab().at(*pCle).dWeight);
    } catch (...) {  // the first failure is the one passed on
    }
  }
}

std::atomic<u64> CFTIndex::mg_nMaxPendingSize{CFTIndex::kATTENTE_MAX_DEFAUT};

bool CFTIndex::bPendingFull() const {
  const u64 nPlafond = mg_nMaxPendingSize.load();
  return nPlafond != 0 && m_nAttente * sizeof(STAttente) >= nPlafond;
}

bool CFTIndex::__bMayDefer(CDataAccess* pclAccess) const {
  CFileNdx* pclFichier = pclGetFile();
  if (pclFichier == nullptr || pclFichier->nGetOpenChangeParses() == 0 || !pclFichier->pclGetLocks()->bMonoUser())
    return false;
  return pclAccess == nullptr || pclAccess->vnGetSecurityStatus() < CDataAccess::kSECURITE_FLUSH;
}

i64 CFTIndex::xoWritePending(CDataAccess* pclAccess) {
  // Below this count an empty tree takes its entries one by one.
  constexpr std::size_t kATTENTE_EN_BLOC = 256;
  // The bottom-up build's fill (90 percent of a node).
  constexpr u32 kREMPLISSAGE = 80;
  std::lock_guard<std::recursive_mutex> cs(m_mutex);
  if (m_nAttente == 0) return -1;
  MapAttente mapAttente;
  mapAttente.swap(m_mapAttente);
  const std::size_t nAttente = m_nAttente;
  m_nAttente = 0;
  // The tree's order: the key's bytes (read as three big-endian words),
  // then the record number's stored (little-endian) bytes.
  std::vector<std::pair<const CTokenKey*, std::vector<STAttente>*>> tab;
  tab.reserve(mapAttente.size());
  for (auto& [stCle, tabEntrees] : mapAttente) tab.emplace_back(&stCle, &tabEntrees);
  const auto Mot = [](const CTokenKey* p, int i) {
    u64 v;
    std::memcpy(&v, p->aby + 8 * i, 8);
    return __builtin_bswap64(v);
  };
  std::sort(tab.begin(), tab.end(), [&](const auto& a, const auto& b) {
    for (int i = 0; i < 3; ++i) {
      const u64 x = Mot(a.first, i);
      const u64 y = Mot(b.first, i);
      if (x != y) return x < y;
    }
    return false;
  });
  // A key's entries by their record numbers' stored bytes: a record is
  // once under a key, so that the order is total. Many entries are sorted
  // byte by byte, from the last byte compared to the first, each pass
  // stable, the bytes all of them share passed over; few by the standard
  // sort.
  constexpr std::size_t kTRI_PAR_OCTETS = 64;
  std::vector<STAttente> tabTravail;
  for (auto& [pCle, ptab] : tab) {
    std::vector<STAttente>& tabEntrees = *ptab;
    const auto Cle = [](const STAttente& st) { return __builtin_bswap64(static_cast<u64>(st.r)); };
    if (tabEntrees.size() < kTRI_PAR_OCTETS) {
      std::sort(tabEntrees.begin(), tabEntrees.end(),
                [&](const STAttente& a, const STAttente& b) { return Cle(a) < Cle(b); });
      continue;
    }
    u64 nEt = ~u64{0};
    u64 nOu = 0;
    for (const STAttente& st : tabEntrees) {
      nEt &= Cle(st);
      nOu |= Cle(st);
    }
    tabTravail.resize(tabEntrees.size());
    for (u32 nDecalage = 0; nDecalage < 64; nDecalage += 8) {
      if (((nEt ^ nOu) >> nDecalage & 0xFF) == 0) continue;
      std::size_t anDebut[257] = {};
      for (const STAttente& st : tabEntrees) ++anDebut[(Cle(st) >> nDecalage & 0xFF) + 1];
      for (std::size_t i = 1; i < 257; ++i) anDebut[i] += anDebut[i - 1];
      for (const STAttente& st : tabEntrees) tabTravail[anDebut[Cle(st) >> nDecalage & 0xFF]++] = st;
      tabEntrees.swap(tabTravail);
    }
  }
  const auto Chaque = [&](const auto& f) {
    for (const auto& [pCle, ptab] : tab)
      for (const STAttente& st : *ptab) f(*pCle, st);
  };
  try {
    __xReadHeader(pclAccess);
    bool bVide = false;
    if (nGetDepth() == 1 && nAttente >= kATTENTE_EN_BLOC) {
      CFTIndexNoeud cl(this, __xGetNode(pclAccess, oGetRoot()));
      // Nothing but the greatest key.
      bVide = cl->nGetKeyCount() == 0 || (cl->nGetKeyCount() == 1 && cl->__oGetKeyOffset(0) < 0);
    }
    if (!bVide) {
      Chaque([&](const CTokenKey& stCle, const STAttente& st) { __xInsert(pclAccess, stCle, st.r, st.dPoids); });
      return -1;
    }
    pclGetFile()->xBeforeChange();
    CReindexInfo* pclInfo = nullptr;
    xReindexStart(&pclInfo, pclGetFile(), pclGetFile()->pclGetBuffer(), kREMPLISSAGE);
    i64 o = -1;
    try {
      Chaque([&](const CTokenKey& stCle, const STAttente& st) { xReindexInsert(pclInfo, stCle, st.r, st.dPoids); });
      o = xoReindexEnd(&pclInfo, 0);
    } catch (...) {
      ReindexStop(&pclInfo);
      throw;
    }
    pclGetFile()->SetChanged();
    return o;
  } catch (...) {
    m_bAttentePerdue = true;
    throw;
  }
}

void CFTIndex::xAddRecord(CDataAccess* pclAccess, u32 nCharset, i64 r, const CFTIndexValues& clValeurs) {
  std::lock_guard<std::recursive_mutex> cs(m_mutex);
  CFTIndexFin clFin(m_pclTokenizer.get());
  CTokenWeightHash clTable;
  __xTokenize(nCharset, clValeurs, &clTable);
  clTable.ComputeLocalWeight();
  if (__bMayDefer(pclAccess)) {
    // The flag on disk before the first entry kept.
    pclGetFile()->xBeforeChange();
    pclGetFile()->SetChangeHeld(true);
    try {
      for (const auto& [stCle, clPoids] : clTable.tab()) m_mapAttente[stCle].push_back({r, clPoids.dWeight});
    } catch (...) {
      // Out of memory: the record keeps none of its entries.
      for (auto& [stCle, tab] : m_mapAttente)
        if (!tab.empty() && tab.back().r == r && clTable.tab().count(stCle) != 0) tab.pop_back();
      throw;
    }
    m_nAttente += clTable.tab().size();
    return;
  }
  std::vector<const CTokenKey*> tabFaites;
  try {
    for (const CTokenKey* pCle : clTable.tabGetSortedKeys()) {
      __xInsert(pclAccess, *pCle, r, clTable.tab().at(*pCle).dWeight);
      tabFaites.push_back(pCle);
    }
  } catch (...) {
    __OteEntrees(pclAccess, tabFaites, r);
    throw;
  }
}

void CFTIndex::xDeleteRecord(CDataAccess* pclAccess, u32 nCharset, i64 r, const CFTIndexValues& clValeurs) {
  std::lock_guard<std::recursive_mutex> cs(m_mutex);
  CFTIndexFin clFin(m_pclTokenizer.get());
  CTokenWeightHash clTable;
  __xTokenize(nCharset, clValeurs, &clTable);
  clTable.ComputeLocalWeight();
  std::vector<const CTokenKey*> tabFaites;
  try {
    for (const CTokenKey* pCle : clTable.tabGetSortedKeys()) {
      __xDelete(pclAccess, *pCle, clTable.tab().at(*pCle).clToken, r);
      tabFaites.push_back(pCle);
    }
  } catch (...) {
    __RemetEntrees(pclAccess, tabFaites, clTable, r);
    throw;
  }
}

void CFTIndex::xModifyRecord(CDataAccess* pclAccess, u32 nCharset, i64 r, const CFTIndexValues& clAnciennes,
                             const CFTIndexValues& clNouvelles) {
  std::lock_guard<std::recursive_mutex> cs(m_mutex);
  CFTIndexFin clFin(m_pclTokenizer.get());
  CTokenWeightHash clAncien;
  CTokenWeightHash clNouveau;
  __xTokenize(nCharset, clAnciennes, &clAncien);
  __xTokenize(nCharset, clNouvelles, &clNouveau);
  clNouveau.ComputeLocalWeight();
  clAncien.ComputeLocalWeight();
  clAncien.RemoveCommon(&clNouveau);
  std::vector<const CTokenKey*> tabOtees;
  std::vector<const CTokenKey*> tabAjoutees;
  try {
    for (const CTokenKey* pCle : clAncien.tabGetSortedKeys()) {
      __xDelete(pclAccess, *pCle, clAncien.tab().at(*pCle).clToken, r);
      tabOtees.push_back(pCle);
    }
    for (const CTokenKey* pCle : clNouveau.tabGetSortedKeys()) {
      __xInsert(pclAccess, *pCle, r, clNouveau.tab().at(*pCle).dWeight);
      tabAjoutees.push_back(pCle);
    }
  } catch (...) {
    __OteEntrees(pclAccess, tabAjoutees, r);
    __RemetEntrees(pclAccess, tabOtees, clAncien, r);
    throw;
  }
}

bool CFTIndex::xbCheckRecord(CDataAccess* pclAccess, u32 nCharset, i64 r, const CFTIndexValues& clValeurs,
                             std::wstring* psManquants) {
  std::lock_guard<std::recursive_mutex> cs(m_mutex);
  CFTIndexFin clFin(m_pclTokenizer.get());
  CTokenWeightHash clTable;
  __xTokenize(nCharset, clValeurs, &clTable);
  bool bJuste = true;
  for (const CTokenKey* pCle : clTable.tabGetSortedKeys()) {
    i64 n = -1;
    if (xbSearchExact(pclAccess, &n, nullptr, pCle->aby, r)) continue;
    bJuste = false;
    if (psManquants == nullptr) continue;
    *psManquants += m_sNom;
    *psManquants += L'\t';
    *psManquants += sFTIndexMot(clTable.tab().at(*pCle).clToken);
    *psManquants += L"\r\n";
  }
  return bJuste;
}

void CFTIndex::GetFullTextWordList(u32 nCharset, const CFTIndexValues& clValeurs, std::vector<std::wstring>* ptab) {
  std::lock_guard<std::recursive_mutex> cs(m_mutex);
  CFTIndexFin clFin(m_pclTokenizer.get());
  std::set<std::string> setMots;
  CToken clMot;
  for (u32 i = 0; i < clValeurs.nGetCount(); ++i) {
    m_pclTokenizer->SetNextValueWithoutZero(clValeurs[i].bSansZero);
    m_pclTokenizer->vInitialize(clValeurs[i].pValeur, clValeurs[i].nTaille, clValeurs[i].bUnicode, nCharset);
    while (m_pclTokenizer->vbGetNextToken(&clMot, nullptr)) setMots.insert(clMot.sGetValue());
  }
  for (const std::string& s : setMots) {
    CToken cl;
    cl.SetValue(s.data(), static_cast<u32>(s.size()));
    ptab->push_back(sFTIndexMot(cl));
  }
}

double CFTIndex::__xEvalueOp(u32 nCharset, const CFTIndexValues& clValeurs, CTokenInfoHash* pclTokens,
                             double (*pfn)(const void*, CTokenInfoHash*), const void* pf) {
  const auto f = [&](CTokenInfoHash* pcl) { return pfn(pf, pcl); };
  std::lock_guard<std::recursive_mutex> cs(m_mutex);
  CFTIndexFin clFin(m_pclTokenizer.get());
  const int nPhrases = __nPhrasesHeld(nCharset, clValeurs, pclTokens);
  if (nPhrases == kPHRASES_ABSENTES) return 0;
  if (nPhrases == kPHRASES_PRESENTES && pclTokens->bReadsRequiredPhrasesOnly()) {
    // The tree reads no other token: each phrase's words at places that
    // make it, as the evaluation sees them.
    pclTokens->SetRequiredPhrasesHeld();
    return f(pclTokens);
  }
  __xTokenize(nCharset, clValeurs, pclTokens);
  return f(pclTokens);
}

namespace {

// The bits of the first n bytes (n at most 8) of a word read by
// nFTIndexCharge.
u64 nFTIndexMasqueOctets(u32 n) {
  if (n >= 8) return ~u64{0};
  if constexpr (std::endian::native == std::endian::little) return (u64{1} << (8 * n)) - 1;
  return ~(~u64{0} >> (8 * n));
}

// An ASCII word equal to w but for its letters' case.
bool bFTIndexEgalSansCasse(const u8* p, u32 n, const std::string& w) {
  if (n != w.size()) return false;
  for (u32 j = 0; j < n; ++j) {
    const auto a = p[j];
    const auto b = static_cast<u8>(w[j]);
    if (a != b && ((a ^ b) != 0x20 || static_cast<u8>((a | 0x20) - 'a') >= 26)) return false;
  }
  return true;
}

}  // namespace

int CFTIndex::__nPhrasesHeld(u32 nCharset, const CFTIndexValues& clValeurs, CTokenInfoHash* pclTable) {
  // The words of a value read on its own bytes are the runs of bytes
  // between separators (CSimpleTokenizer), each told by itself: a phrase
  // word's places are found by a search of its bytes, then its neighbours
  // are read on either side. Where the filters decide on an ASCII word by
  // its length and change at most its case, an ASCII word is a phrase
  // word only if equal to it but for the case (then the filters tell), and
  // is dropped only when shorter than the least length kept; a word
  // outside ASCII is taken as the confirmations take it, through the
  // table's raw words. A phrase that may run into the value before or
  // after is not decided here.
  const std::vector<CTokenInfoHash::STPhrase>& tabPhrases = pclTable->tabGetRequiredPhrases();
  if (tabPhrases.empty() || !pclTable->bRemembersRawWords()) return kPHRASES_PEUT_ETRE;
  u32 nMin = 0;
  if (!m_pclTokenizer->bASCIIByLength(&nMin)) return kPHRASES_PEUT_ETRE;
  const u32 nValeurs = clValeurs.nGetCount();
  if (nValeurs == 0) return kPHRASES_PEUT_ETRE;
  CToken clMot;
  std::string sBrut;
  // The Unicode manager that the filters and the separators take.
  const void* const pManager = CQBConvertKey::piGetUnicodeManager();
  // The current value's bytes above 0x7F that its reading in place takes
  // (null: all), and whether one of its bytes is another: then the value
  // is not read so, and the check tells nothing.
  const bool* abAccepte = nullptr;
  bool bRefus = false;
  const auto bRefuse = [&](const u8* p, std::size_t n) {
    if (abAccepte == nullptr) return false;
    return bFTIndexParcourt(p, n, 0, 0, [&](std::size_t i) { return !abAccepte[p[i]]; });
  };
  // A word outside ASCII this search has not met: what the filters make
  // of it (a call: most words a check meets were met before).
  const auto BrutNouveau = [&](const u8* p, u32 n) __attribute__((noinline)) {
    CTokenInfoHash::STBrut st;
    // Met by a search before: what the filters made of it, this search's
    // entry for that.
    if (nCharset != m_nCharsetOctets || pManager != m_pManagerOctets) {
      m_tabOctetsFiltres.Clear();
      m_tabFormesOctets.clear();
      m_nCharsetOctets = nCharset;
      m_pManagerOctets = pManager;
    }
    if (const u32* pnForme = m_tabOctetsFiltres.pFind(p, n)) {
      st.bGarde = *pnForme != kOCTETS_JETE;
      if (st.bGarde) {
        const std::string& s = m_tabFormesOctets[*pnForme];
        st.pclInfo = pclTable->pclEntryFor(s.data(), static_cast<u32>(s.size()));
      }
      pclTable->AddRawBytes(nCharset, p, n, st);
      return st;
    }
    clMot.Clear();
    m_pclTokenizer->vRawWord(p, n, &clMot);
    const CTokenInfoHash::STBrut* pstConnu = pclTable->pstFindRaw(clMot.pGetBytes(), clMot.nGetLength());
    sBrut.assign(clMot.pGetBytes(), clMot.nGetLength());
    const bool bGarde = __bFilterOutsideASCII(&clMot);
    st = pstConnu != nullptr ? *pstConnu
                             : pclTable->AddRaw(sBrut.data(), static_cast<u32>(sBrut.size()), bGarde ? &clMot : nullptr);
    pclTable->AddRawBytes(nCharset, p, n, st);
    if (m_tabOctetsFiltres.size() >= kFILTRES_MAX) {
      m_tabOctetsFiltres.Clear();
      m_tabFormesOctets.clear();
    }
    u32 nForme = kOCTETS_JETE;
    if (bGarde) {
      nForme = static_cast<u32>(m_tabFormesOctets.size());
      m_tabFormesOctets.emplace_back(clMot.pGetBytes(), clMot.nGetLength());
    }
    m_tabOctetsFiltres.Add(p, n, nForme);
    return st;
  };
  // What the filters make of a word outside ASCII: dropped, or its entry
  // in the table (null for a word the table does not keep). A word of a
  // byte the reading in place refuses is not converted; its bytes from
  // pRefus on are looked at for one (those before it the scan met). Inlined
  // where it is asked: most words are found in the search's table.
  const auto Brut = [&](const u8* p, u32 n, const u8* pRefus) __attribute__((always_inline)) {
    bool bRefuseMot = false;
    if (abAccepte != nullptr) {
      for (const u8* q = pRefus; q < p + n && !bRefuseMot; ++q) bRefuseMot = *q >= 0x80 && !abAccepte[*q];
    }
    if (bRefuseMot) {
      bRefus = true;
      return CTokenInfoHash::STBrut{};
    }
    if (const CTokenInfoHash::STBrut* pst = pclTable->pstFindRawBytes(nCharset, p, n)) return *pst;
    return BrutNouveau(p, n);
  };
  // The raw word [p, pMotFin) of a value that ends at pLimite against word
  // j of the phrase: -1 it is dropped (it takes no place), 0 it is not word
  // j, 1 it may be (an ASCII word equal to it but for the case), 2 it is.
  // A short word read with the bytes after it in the value is told in one
  // step: ASCII when none of its bytes has the high bit, equal but for the
  // case when it differs from the phrase's word only in the case bits of
  // that word's letters. Inlined where it is called: as a call, its setup
  // cost about what the comparison does.
  const auto Compare = [&](const CTokenInfoHash::STPhrase& st, const u8* p, const u8* pMotFin, u32 j,
                           const u8* pLimite) __attribute__((always_inline)) {
    const auto n = static_cast<u32>(pMotFin - p);
    if (n <= CTokenInfoHash::STPhrase::kOCTETS_EN_UN && pLimite - p >= 8) {
      const u64 x = nFTIndexCharge(p) & nFTIndexMasqueOctets(n);
      if ((x & 0x8080808080808080ull) == 0) {
        if (n < nMin) return -1;
        return n == st.tabMots[j].size() && ((x ^ st.tabEnUn[j]) & ~st.tabCasse[j]) == 0 ? 1 : 0;
      }
    } else {
      u8 nOu = 0;
      for (const u8* q = p; q < pMotFin; ++q) nOu |= *q;
      if (nOu < 0x80) {
        if (n < nMin) return -1;
        return bFTIndexEgalSansCasse(p, n, st.tabMots[j]) ? 1 : 0;
      }
    }
    const CTokenInfoHash::STBrut stBrut = Brut(p, n, p);
    if (!stBrut.bGarde) return -1;
    return stBrut.pclInfo == st.tabEntrees[j] ? 2 : 0;
  };
  // The ASCII words a place took as the phrase's words but for the case,
  // with their places in the phrase: told by the filters once the whole
  // phrase stands there (1 when a filter drops one, which its length
  // forbids: left to the tokenizing).
  struct STAVerifier {
    const u8* p;
    u32 n;
    u32 j;
  };
  // In place for a phrase of up to kPILE words.
  constexpr std::size_t kPILE = 16;
  STAVerifier aPile[kPILE];
  std::vector<STAVerifier> tabTas;
  STAVerifier* pAVerifier = aPile;
  std::size_t nAVerifier = 0;
  // A form the filters made into the phrase's word is taken again
  // without them (the same filters, the same Unicode manager).
  const auto nVerifie = [&](const CTokenInfoHash::STPhrase& st) {
    const auto nPhrase = static_cast<std::size_t>(&st - tabPhrases.data());
    for (std::size_t i = 0; i < nAVerifier; ++i) {
      const STAVerifier& stV = pAVerifier[i];
      if (pclTable->bFilteredFormKnown(m_pclTokenizer.get(), pManager, nPhrase, stV.j, stV.p, stV.n)) continue;
      clMot.Clear();
      clMot.SetValue(reinterpret_cast<const char*>(stV.p), stV.n);
      if (!m_pclTokenizer->bFilter(&clMot, false)) return 1;
      const std::string& s = st.tabMots[stV.j];
      if (clMot.nGetLength() != s.size() || std::memcmp(clMot.pGetBytes(), s.data(), s.size()) != 0) return 0;
      pclTable->RememberFilteredForm(m_pclTokenizer.get(), pManager, nPhrase, stV.j, stV.p, stV.n);
    }
    return 2;
  };
  bool bToutes = true;
  // What the places' lambdas read of the phrase and of the value, in one
  // block: each of them, made again at every value, then holds one
  // reference to it instead of one to each of its variables, and reads
  // them through it.
  struct STIci {
    const CTokenInfoHash::STPhrase* pst = nullptr;
    const u8* pDebut = nullptr;
    const u8* pFin = nullptr;
    const bool* abSep = nullptr;
    // The end of the last word outside ASCII looked at.
    const u8* pHautVu = nullptr;
    std::size_t n = 0;
    std::size_t nAncre = 0;
    u32 a = 0;
    u32 nMots = 0;
    u32 nMin = 0;
    bool bPremiere = false;
    bool bDerniere = false;
    bool bAncreASCII = false;
  } e;
  e.nMin = nMin;
  for (const CTokenInfoHash::STPhrase& st : tabPhrases) {
    e.pst = &st;
    e.nMots = static_cast<u32>(st.tabMots.size());
    e.a = st.nAncre;
    const std::string& sAncre = st.tabMots[e.a];
    e.bAncreASCII = st.bAncreASCII;
    e.nAncre = sAncre.size();
    if (e.nMots > kPILE) {
      tabTas.resize(e.nMots);
      pAVerifier = tabTas.data();
    } else {
      pAVerifier = aPile;
    }
    // What the values tell of the phrase: 0 nowhere, 1 perhaps, 2 there.
    int nPhrase = 0;
    for (u32 v = 0; v < nValeurs && nPhrase == 0; ++v) {
      // The value read where it lies, its bytes above 0x7F told by the
      // scan below (each one meets it) instead of by a pass of its own.
      m_pclTokenizer->SetNextValueWithoutZero(clValeurs[v].bSansZero);
      if (!m_pclTokenizer->vbInitializeInPlace(clValeurs[v].pValeur, clValeurs[v].nTaille, clValeurs[v].bUnicode,
                                               nCharset, &abAccepte))
        return kPHRASES_PEUT_ETRE;
      const u8* pLu = nullptr;
      const u8* pLuFin = nullptr;
      const bool* abLus = nullptr;
      if (!m_pclTokenizer->vbGetRawText(&pLu, &pLuFin, &abLus)) return kPHRASES_PEUT_ETRE;
      e.pDebut = pLu;
      e.pFin = pLuFin;
      e.abSep = abLus;
      e.bPremiere = v == 0;
      e.bDerniere = v + 1 == nValeurs;
      e.n = static_cast<std::size_t>(pLuFin - pLu);
      e.pHautVu = pLu;
      // The phrase at the anchor's place [pMot, pMotFin), the anchor's own
      // comparison given: 0 not there, 1 perhaps (or running into another
      // value), 2 there.
      const auto nIci = [&](const u8* pMot, const u8* pMotFin, int nAncreLu) __attribute__((always_inline)) {
        const CTokenInfoHash::STPhrase& stP = *e.pst;
        const u8* const pDebut = e.pDebut;
        const u8* const pFin = e.pFin;
        const bool* const abSep = e.abSep;
        const u32 a = e.a;
        nAVerifier = 0;
        if (nAncreLu == 1) pAVerifier[nAVerifier++] = {pMot, static_cast<u32>(pMotFin - pMot), a};
        const u8* q = pMot;
        for (u32 j = a; j-- > 0;) {
          for (;;) {
            while (q > pDebut && abSep[q[-1]]) --q;
            if (q == pDebut) return e.bPremiere ? 0 : 1;
            const u8* const pFinMot = q;
            q = pFTDebutMot(pDebut, q, abSep);
            const int r = Compare(stP, q, pFinMot, j, pFin);
            if (r < 0) continue;
            if (r == 0) return 0;
            if (r == 1) pAVerifier[nAVerifier++] = {q, static_cast<u32>(pFinMot - q), j};
            break;
          }
        }
        q = pMotFin;
        for (u32 j = a + 1; j < e.nMots; ++j) {
          for (;;) {
            while (q < pFin && abSep[*q]) ++q;
            if (q == pFin) return e.bDerniere ? 0 : 1;
            const u8* const pMotSuivant = q;
            q = pFTFinMot(q, pFin, abSep);
            const int r = Compare(stP, pMotSuivant, q, j, pFin);
            if (r < 0) continue;
            if (r == 0) return 0;
            if (r == 1) pAVerifier[nAVerifier++] = {pMotSuivant, static_cast<u32>(q - pMotSuivant), j};
            break;
          }
        }
        return nAVerifier == 0 ? 2 : nVerifie(stP);
      };
      // A byte at i that may open the anchor (ASCII) or lies in a word
      // outside ASCII: what the phrase's place there tells.
      const auto nPlace = [&](std::size_t i) __attribute__((always_inline)) {
        const CTokenInfoHash::STPhrase& stP = *e.pst;
        const u8* const pDebut = e.pDebut;
        const u8* const pFin = e.pFin;
        const bool* const abSep = e.abSep;
        const u8* const p = pDebut + i;
        if (*p >= 0x80) {
          if (p < e.pHautVu || abSep[*p]) return 0;
          // The scan met the word's bytes before p (each one below 0x80:
          // one above would have been this word's place) and p itself.
          const u8* const pMot = pFTDebutMot(pDebut, p, abSep);
          const u8* const pMotFin = pFTFinMot(p + 1, pFin, abSep);
          e.pHautVu = pMotFin;
          const CTokenInfoHash::STBrut stBrut = Brut(pMot, static_cast<u32>(pMotFin - pMot), p + 1);
          if (!stBrut.bGarde || stBrut.pclInfo != stP.tabEntrees[e.a]) return 0;
          return nIci(pMot, pMotFin, 2);
        }
        const std::size_t nAncre = e.nAncre;
        if (!e.bAncreASCII || nAncre < e.nMin || e.n - i < nAncre) return 0;
        if (p > pDebut && !abSep[p[-1]]) return 0;
        if (e.n - i > nAncre && !abSep[p[nAncre]]) return 0;
        const int r = Compare(stP, p, p + nAncre, e.a, pFin);
        if (r <= 0) return 0;
        return nIci(p, p + nAncre, r);
      };
      // The first place that may hold the phrase decides; the scan meets
      // every byte above 0x7F before it (those after it are looked at
      // then), each first told by the reading in place.
      const u8* const pDebut = e.pDebut;
      const std::size_t n = e.n;
      bFTIndexParcourt(pDebut, n, e.bAncreASCII ? static_cast<u8>(sAncre[0]) : 0,
                       e.bAncreASCII && e.nAncre > 1 ? static_cast<u8>(sAncre[1]) : 0,
                       [&](std::size_t i) __attribute__((always_inline)) {
                         const u8* const pDebutLu = e.pDebut;
                         if (abAccepte != nullptr && pDebutLu[i] >= 0x80 && !abAccepte[pDebutLu[i]]) {
                           bRefus = true;
                           return true;
                         }
                         nPhrase = nPlace(i);
                         if (nPhrase != 0 && bRefuse(pDebutLu + i + 1, e.n - i - 1)) bRefus = true;
                         return nPhrase != 0 || bRefus;
                       });
      if (bRefus) return kPHRASES_PEUT_ETRE;
    }
    // Every value read: the phrase is nowhere.
    if (nPhrase == 0) return kPHRASES_ABSENTES;
    bToutes = bToutes && nPhrase == 2;
  }
  return bToutes ? kPHRASES_PRESENTES : kPHRASES_PEUT_ETRE;
}

// ---- Searches.

void CFTIndex::xSearchToken(CDataAccess* pclAccess, const CToken& clMot, CRecordList* pclListe, i64 N) {
  CTokenKey stCle;
  clMot.GetKey(&stCle);
  __xSearchToken(pclAccess, stCle.aby, CTokenKey::kPREFIXE, pclListe, N);
}

void CFTIndex::xSearchTokenBegin(CDataAccess* pclAccess, const CToken& clPrefixe, CRecordList* pclListe, i64 N) {
  CTokenKey stCle;
  const u32 n = std::min(clPrefixe.nGetLength(), CTokenKey::kPREFIXE);
  if (n != 0) std::memcpy(stCle.aby, clPrefixe.pGetBytes(), n);
  __xSearchToken(pclAccess, stCle.aby, n, pclListe, N);
}

void CFTIndex::__xSearchToken(CDataAccess* pclAccess, const u8* pCle, u32 nLongueur, CRecordList* pclListe, i64 N) {
  __xReadHeader(pclAccess);
  const auto Pas = [&](const CNode* pcl) {
    u32 i = 0;
    while (i < pcl->nGetKeyCount() && std::memcmp(pcl->pGetEntry(static_cast<int>(i)), pCle, nLongueur) < 0) ++i;
    return i;
  };
  CFTIndexNoeud cl(this, __xGetNode(pclAccess, oGetRoot()));
  for (u32 nNiveau = 1; nNiveau < nGetDepth(); ++nNiveau) {
    if (cl->bIsLeaf() || cl->nGetKeyCount() == 0) pclGetFile()->xThrowIndexError(kSOURCE_FT, 3, 71502);
    u32 i = Pas(cl.operator->());
    if (i >= cl->nGetKeyCount()) i = cl->nGetKeyCount() - 1;
    cl.Reset(__xGetNode(pclAccess, cl->__oGetKeyOffset(static_cast<int>(i))));
  }
  if (!cl->bIsLeaf()) pclGetFile()->xThrowIndexError(kSOURCE_FT, 3, 71502);
  // The entries found go first into this thread's room, kept from search
  // to search (written over, neither cleared nor grown once it is large
  // enough), then into a list of their exact count. Taken out while it
  // is used, so that no other walk meets it.
  std::vector<std::pair<i64, double>> tabLus = std::move(s_FTEntreesLues());
  u32 nLus = 0;
  const auto Place = [&](u32 n) {
    if (tabLus.size() - nLus < n) tabLus.resize(std::max<std::size_t>(nLus + std::size_t{n}, 2 * tabLus.size()));
  };
  STFTFeuilleLue st;
  std::memcpy(st.aCle, pCle, std::min<u32>(nLongueur, CTokenKey::kPREFIXE));
  st.pCle = pCle;
  st.nLongueur = nLongueur;
  u32 i = Pas(cl.operator->());
  // A damaged chain cannot hold the walk longer than the file has nodes.
  const i64 nLimite = pclGetFile()->xoGetSizeFast() / nGetNodeSizeOnDisk() + 1;
  // Each leaf's entries read on their bytes, one after the other: the key
  // (the token's, then the record number's), the record number
  // (little-endian, four bytes or eight), the weight.
  const auto bFeuille = [&](const CNode* pcl) {
    return pcl->nGetKeyLength() >= CTokenKey::kTAILLE && pcl->nGetInfoSize() == sizeof(double) &&
           (pcl->nGetOffsetSize() == 4 || pcl->nGetOffsetSize() == 8);
  };
  const bool bMot = nLongueur == CTokenKey::kPREFIXE;
  for (i64 nNoeuds = 0;;) {
    if (i >= cl->nGetKeyCount()) {
      const i64 o = cl->oGetRight();
      if (o < 0) break;
      if (++nNoeuds > nLimite) pclGetFile()->xThrowIndexError(kSOURCE_FT, 4, 71502);
      cl.Reset(__xGetNode(pclAccess, o));
      i = 0;
      continue;
    }
    if (bFeuille(cl.operator->())) {
      const u32 nReste = cl->nGetKeyCount() - i;
      Place(nReste);
      st.p = cl->pGetEntry(static_cast<int>(i));
      st.nPas = cl->nGetEntrySize();
      st.nCle = cl->nGetKeyLength();
      st.n = nReste;
      st.pSortie = tabLus.data() + nLus;
      const bool bHuit = cl->nGetOffsetSize() == 8;
      const u32 n = bMot ? (bHuit ? nFTLitFeuille<true, true>(&st) : nFTLitFeuille<false, true>(&st))
                         : (bHuit ? nFTLitFeuille<true, false>(&st) : nFTLitFeuille<false, false>(&st));
      nLus += n;
      if (n < nReste) break;
      i += n;
      continue;
    }
    if (!st.bMeme(cl->pGetEntry(static_cast<int>(i)))) break;
    const i64 r = cl->__oGetKeyOffset(static_cast<int>(i));
    if (r < 0) break;  // the greatest key
    st.Note(r);
    Place(1);
    tabLus[nLus++] = {r, cl->__oGetKeyInfo(static_cast<int>(i))};
    ++i;
  }
  const auto Rends = [&] {
    if (tabLus.size() <= kFT_ENTREES_GARDEES) s_FTEntreesLues() = std::move(tabLus);
  };
  if (nLus == 0) {
    Rends();
    return;
  }
  const double df = static_cast<double>(nLus);
  // df counts entries, not records: a prefix's several words in one record
  // (or a long word's namesakes on its first 20 bytes) may outnumber the
  // records, and weigh (ln(N / df))^2 as any other count does. Only a count
  // of no record at all (stale, entries still found) would give an
  // infinite factor: it weighs as a word every record holds.
  const double dN = N > 0 ? static_cast<double>(N) : df;
  const double dFacteur = dN == df ? 1e-6 : std::pow(std::log(dN / df), 2);
  // The entries of one key come in the index file's order of records: into
  // an empty list they go as they are, without index (CRecordTable.h).
  // Others (a prefix's several keys, a long word's namesakes on its first
  // 20 bytes) go in one by one, a record met twice keeping its greater
  // weight.
  const std::pair<i64, double>* const pLus = tabLus.data();
  if (st.nDesordre == 0 && pclListe->nGetCount() == 0) {
    std::vector<std::pair<i64, double>> tabTrouves(CFTEntreesPonderees(pLus, dFacteur),
                                                   CFTEntreesPonderees(pLus + nLus, dFacteur));
    Rends();
    pclListe->AssignOrdered(std::move(tabTrouves));
    return;
  }
  pclListe->Reserve(pclListe->nGetCount() + nLus);
  for (u32 k = 0; k < nLus; ++k) pclListe->AddRecord(pLus[k].first, pLus[k].second * dFacteur);
  Rends();
}

// ---- Rebuild.

void CFTIndex::xBuildFTIndex(CFTReindexArray* pclTableau, u32 nCharset, i64 r, const CFTIndexValues& clValeurs) {
  std::lock_guard<std::recursive_mutex> cs(m_mutex);
  CFTIndexFin clFin(m_pclTokenizer.get());
  CTokenWeightHash clTable;
  __xTokenize(nCharset, clValeurs, &clTable);
  clTable.ComputeLocalWeight();
  for (const auto& [stCle, clPoids] : clTable.tab()) pclTableau->xInsert(stCle, r, clPoids.dWeight);
}

void CFTIndex::xReindexStart(CReindexInfo** ppBuilder, CFileNdx* pclFile, CVJBuffer* pclBuffer, u32 nValeur) {
  CBTree::xReindexStart(ppBuilder, pclFile, pclBuffer, CTokenKey::kTAILLE, false, false, nValeur);
}

void CFTIndex::xReindexInsert(CReindexInfo* pclBuilder, const CTokenKey& stCle, i64 r, double dPoids) {
  CBTree::xReindexInsert(pclBuilder, stCle.aby, r, dPoids);
}

}  // namespace vj
