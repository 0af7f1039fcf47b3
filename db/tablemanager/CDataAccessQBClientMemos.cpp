// A server access's memos: records come from the server without them; a
// memo, or its header alone, is fetched when first used and copied into
// the record cache's copy of the record, and a memo can be extracted
// straight to a local file.
#include <cstring>
#include <cwchar>
#include <mutex>
#include <string>
#include <vector>

#include "db/clientserver/CCacheClient.h"
#include "db/clientserver/CCacheEnreg.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/clientserver/IServeurMemos.h"
#include "db/connection/CNAQBConnection.h"
#include "db/files/CMemo.h"
#include "db/files/CMemoQBBinary.h"
#include "db/files/CMemoQBText.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/items/CRecordQB.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "util/any/CAny.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "util/buffers/CVJBuffer.h"
#include "util/files/CDiskFile.h"
#include "util/strings/CKLBIN.h"
#include "util/values/CXTime.h"

namespace vj {

namespace {

constexpr unsigned int kDAQBM_SOURCE = 95;
// The memo's description alone: the content comes in blocks.
constexpr u32 kDAQBM_DESCRIPTION = 256;
// The old form's option of a header read alone.
constexpr u32 kDAQBM_ANCIEN_ENTETE = 64;

// As it never returns, code after a null test that calls it can use the pointer directly. Each
// call passes its own point number, which tells the failing check apart from the others.
[[noreturn]] void DAQBM_xInvalide(unsigned int nPoint) { xThrowError(kDAQBM_SOURCE, nPoint, kQB_ERREUR_GPF); }

// Gives an empty name rather than null, so the result can go straight into a request field.
const wchar_t* DAQBM_pszNom(const CItemData* pcl) {
  const CItem* pclItem = pcl != nullptr ? pcl->pclGetItem() : nullptr;
  return pclItem != nullptr ? pclItem->pszGetName() : L"";
}

// The length is tested first, so a short buffer gives false with *pn and the reading position
// unchanged.
bool DAQBM_bLit32(CVJBuffer* p, u32* pn) {
  if (p->dwGetReste() < 4) return false;
  *p >> *pn;
  return true;
}

// Whether the record holds a memo at the item (its offset is not -1).
bool DAQBM_bMemoDansRecord(const CRecord* pclRecord, const CItem* pclItem) {
  // The slot is eight bytes wide and must lie wholly inside the record's data: an item at offset
  // 20 needs a data size of at least 28. The value is copied out with memcpy because the slot need
  // not be aligned for an i64.
  if (pclRecord == nullptr || pclItem == nullptr || pclItem->m_nOffset + 8 > pclRecord->nGetDataSize()) return false;
  i64 o = -1;
  std::memcpy(&o, (*pclRecord)[pclItem->m_nOffset], 8);
  return o != -1;
}

u8 DAQBM_byFlags(const CRecord* pclRecord, u32 nMemo) {
  const CRecord::stMEMODEFINE* pst = pclRecord->pstGetMemoDefine(nMemo);
  return pst != nullptr ? pst->byFlags : 0;
}

// A record that is not a CRecordQB counts as 0 both before and after a change, so UpdateCacheSize
// then sees no difference.
u64 DAQBM_nTaille(const CRecord* pcl) {
  const auto* pclQB = dynamic_cast<const CRecordQB*>(pcl);
  return pclQB != nullptr ? pclQB->nSizeOf() : 0;
}

// The receiver of an extraction: the first block creates the file, every
// block is written at its offset; a block past the announced size is
// refused. The file closes with the receiver.
class CExtractor final : public IMemoContenu {
 public:
  // Only the name is kept here. The file is opened by the first accepted block, so a request that
  // fails or finds no memo leaves an existing file of that name as it was.
  explicit CExtractor(std::wstring sNom) : m_sNom(std::move(sNom)) {}
  ~CExtractor() override {
    if (m_bOuvert) m_clFichier.Close();
  }
  void vAddBlock(u32 nTotal, u32 nOffset, u32 nLongueur, const u8* pby) override {
    if (m_bTotal && nTotal != m_nTotal) xThrowError(kDAQBM_SOURCE, 170, kQB_ERREUR_GPF);
    // The offset is tested first so that the subtraction cannot wrap. With a total of 100 and an
    // offset of 90, ten bytes remain and a length of 20 is refused; adding offset and length
    // instead could overflow a u32.
    if (nOffset > nTotal || nLongueur > nTotal - nOffset) xThrowError(kDAQBM_SOURCE, 171, kQB_ERREUR_GPF);
    m_bTotal = true;
    m_nTotal = nTotal;
    if (!m_bOuvert) {
      m_clFichier.xOpen(m_sNom.c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_LECTURE,
                        static_cast<IXStream::eCREATE>(IXStream::CREATE_OUVRE_OU_CREE | IXStream::CREATE_TRONQUE),
                        IXStream::FLAG_SANS_LIEN, nullptr);
      m_bOuvert = true;
    }
    // An empty block still gets this far, so a memo of size 0 produces an empty file.
    if (nLongueur != 0) m_clFichier.xWrite(nOffset, pby, nLongueur, nullptr);
  }
  // Extraction only receives content, so a request to supply a block leaves the output as it is.
  void vxGetBlock(u32 /*nOffset*/, u32 /*nLongueur*/, CSimpleBuffer* /*pclOut*/) override {}
  bool bOuvert() const { return m_bOuvert; }
  CDiskFile& clFichier() { return m_clFichier; }

 private:
  std::wstring m_sNom;
  CDiskFile m_clFichier;
  bool m_bOuvert = false;
  bool m_bTotal = false;
  u32 m_nTotal = 0;
};

// What a binary memo asks of the access's server for its thumbnails:
// request 1134, u32 server access id, the item's name, i64 record number;
// the reply's part 0 after its lead byte is the thumbnails' store.
class CServeurMemosAcces final : public IServeurMemos {
 public:
  // The pointers are borrowed. The object lives on the stack of __xpclReadItemMemo for the length
  // of one thumbnail call.
  CServeurMemosAcces(CQBClient* pclClient, const CNAQBConnection* pclConnexion, u32 nIdServeur)
      : m_pclClient(pclClient), m_pclConnexion(pclConnexion), m_nIdServeur(nIdServeur) {}
  static constexpr u32 kREQUETE_VIGNETTE = 1134;
  bool bIsFoncSupported(int n) const override { return m_pclClient->vbIsFoncSupported(static_cast<u32>(n)); }
  const wchar_t* vpszGetPeerComputerName() const override { return L""; }
  const wchar_t* pszGetDefaultDatabase() const override { return tmserveur::pszBase(m_pclConnexion); }
  u32 dwGetThumb(const wchar_t* pszItem, i64 llRecNum, CKLBIN* pclStore, CXError* pclErreur) override {
    CQBClient::CChampsRequete cl(m_pclClient);
    cl.n32(m_nIdServeur).s(pszItem).n64(static_cast<u64>(llRecNum));
    CVJBuffer clReponse;
    const u32 nStatus = m_pclClient->dwRequeteChamps(kREQUETE_VIGNETTE, cl, nullptr, &clReponse, pclErreur);
    if (nStatus == CQBClient::kSTATUT_ERREUR || nStatus == CQBClient::kSTATUT_AUCUNE_REPONSE)
      return kREPONSE_ERREUR;
    CVJBuffer clPartie;
    // The part must hold at least its lead byte: the copy below starts one byte in and takes the
    // size minus one, which would wrap on an empty part. A part of exactly one byte gives an empty
    // store.
    if (!CCorpsClientServeur::s_bLitPartie(clReponse.pGetBuffer(), clReponse.dwGetSize(), 0, &clPartie) ||
        clPartie.dwGetSize() < 1) {
      pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
      return kREPONSE_ERREUR;
    }
    pclStore->nAssign(clPartie.pGetBuffer() + 1, static_cast<int>(clPartie.dwGetSize() - 1), 0);
    return kVIGNETTES_RECUES;
  }

 private:
  CQBClient* m_pclClient;
  const CNAQBConnection* m_pclConnexion;
  u32 m_nIdServeur;
};

}  // namespace

// Reduces a path to its last component: "docs\2020/photo.jpg" gives "photo.jpg", while "docs/" and
// null both give an empty string. xHExtraitMemoFromServer turns an empty result into an error.
std::wstring CDataAccessQBClient::s_sNomExtraction(const wchar_t* pszNom) {
  if (pszNom == nullptr) return std::wstring();
  std::wstring s(pszNom);
  // Both separators: the name may come from another system.
  const std::size_t i = s.find_last_of(L"/\\");
  if (i != std::wstring::npos) s.erase(0, i + 1);
  // These two name directories, not files, so they count as no name at all.
  if (s == L"." || s == L"..") s.clear();
  return s;
}

// Part 0 is the memo itself, so blocks start at part 1. Each holds the memo's total size, the
// block's offset, then the bytes: a part of 108 bytes with total 300 and offset 200 carries the
// last 100. A reply with part 0 alone succeeds with an empty list, and on failure *ptab keeps its
// former content.
bool CDataAccessQBClient::s_bLitBlocsMemo(const std::vector<CVJBuffer>& tabParties, std::vector<STBlocMemo>* ptab) {
  std::vector<STBlocMemo> tab;
  for (std::size_t i = 1; i < tabParties.size(); ++i) {
    CVJBuffer cl;
    if (tabParties[i].dwGetSize() != 0) cl.Set(tabParties[i].pGetBuffer(), tabParties[i].dwGetSize());
    cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    STBlocMemo st;
    if (!DAQBM_bLit32(&cl, &st.nTotal) || !DAQBM_bLit32(&cl, &st.nOffset)) return false;
    const u64 n = cl.dwGetReste();
    if (n != 0) {
      // The content begins after the two u32 just read, hence the 8.
      const u8* p = cl.pGetBuffer() + 8;
      st.tab.assign(p, p + n);
    }
    tab.push_back(std::move(st));
  }
  *ptab = std::move(tab);
  return true;
}

// Fills an existing memo from part 0 of a reply. The bytes go through a local buffer because
// reading moves a position and the source is const. The memo's dynamic type selects the decoder,
// and a memo that is neither binary nor text is refused.
bool CDataAccessQBClient::s_bLitMemo(const IFoncSupported* piPeer, const CVJBuffer& clSource, CMemo* pclMemo,
                                     bool bAncien, bool bEntete) {
  CVJBuffer cl;
  if (clSource.dwGetSize() != 0) cl.Set(clSource.pGetBuffer(), clSource.dwGetSize());
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  // The lead byte, then the memo's object form: its kind tag first.
  u8 abyTete[2] = {};
  if (cl.dwGetReste() < 2 || !cl.Get(abyTete, 2)) return false;
  if (auto* pclBinaire = dynamic_cast<CMemoQBBinary*>(pclMemo)) {
    // A binary memo's tag differs between the old and the new form, so a reply in the wrong form
    // is refused before any decoding. For text, the tag is checked in the new form alone.
    if (abyTete[1] != (bAncien ? CMemoQBBinary::kTAG_LOCAL : CMemoQBBinary::kTAG_CS)) return false;
    return bAncien ? pclBinaire->bDeserializeCSOld(&cl, bEntete ? kDAQBM_ANCIEN_ENTETE : 0)
                   : pclBinaire->bDeserializeCS(&cl, piPeer, kDAQBM_DESCRIPTION);
  }
  if (auto* pclTexte = dynamic_cast<CMemoQBText*>(pclMemo)) {
    if (!bAncien && abyTete[1] != CMemoQBText::kTAG_CS) return false;
    return bAncien ? pclTexte->bDeserializeCSOld(&cl, bEntete ? kDAQBM_ANCIEN_ENTETE : 0)
                   : pclTexte->bDeserializeCS(&cl, const_cast<IFoncSupported*>(piPeer), kDAQBM_DESCRIPTION);
  }
  return false;
}

// Sends the memo request and splits the reply into parts. kSTATUT_SUCCES here means that the
// server has no memo to give: ptabParties is then left alone, and callers must test for that
// status before touching part 0. With other accepted statuses the list holds at least one part.
u32 CDataAccessQBClient::__xnDemandeMemo(CItemData* pclMemo, i64 llNumero, bool bEntete, bool a,
                                        IMemoContenu* piContenu, CVJBuffer* pclReponse,
                                        std::vector<CVJBuffer>* ptabParties) {
  if (m_pclConnexionServeur == nullptr) DAQBM_xInvalide(172);
  CQBClient* pclClient = tmserveur::xpclClient(m_pclConnexionServeur, 173);
  CQBClient::CChampsRequete cl(pclClient);
  cl.n32(m_nIdServeur)
      .s(DAQBM_pszNom(pclMemo))
      .n64(static_cast<u64>(llNumero))
      .n8(bEntete ? 1 : 0)
      .n8(a ? 1 : 0)
      .n32(piContenu != nullptr ? piContenu->dwGetIdFromObject() : 0);
  _CXErrorModule7 clErreur;
  const u32 nStatus = pclClient->dwRequeteChamps(kREQUETE_MEMO, cl, nullptr, pclReponse, &clErreur);
  __xVerifieStatut(nStatus, clErreur);
  if (nStatus == CQBClient::kSTATUT_SUCCES) return nStatus;
  if (!s_bLitParties(pclReponse->pGetBuffer(), pclReponse->dwGetSize(), ptabParties) || ptabParties->empty())
    DAQBM_xInvalide(174);
  // The content's blocks go to the content interface, after the memo.
  return nStatus;
}

// Fetches the memo into the record and returns the record's own memo, which the caller does not
// release. Null means the server had none. With bVignette and a binary memo, the thumbnail request
// replaces the normal one and the other two flags play no part.
CMemo* CDataAccessQBClient::__xpclReadItemMemo(CRecord* pclRecord, CItemData* pclMemo, bool bEntete, bool a,
                                               bool bVignette) {
  CMemo* pcl = pclMemo->xpclGetRecordMemo(pclRecord, true);
  if (pcl == nullptr) DAQBM_xInvalide(175);
  if (auto* pclBinaire = dynamic_cast<CMemoQBBinary*>(pcl); bVignette && pclBinaire != nullptr) {
    if (m_pclConnexionServeur == nullptr) DAQBM_xInvalide(184);
    CServeurMemosAcces clServeur(tmserveur::xpclClient(m_pclConnexionServeur, 185), m_pclConnexionServeur,
                                 m_nIdServeur);
    pclBinaire->vxGetThumbFromServer(&clServeur, pclRecord->vllGetRecnum());
    return pcl;
  }
  CVJBuffer clReponse;
  std::vector<CVJBuffer> tabParties;
  const u32 nStatus = __xnDemandeMemo(pclMemo, pclRecord->vllGetRecnum(), bEntete, a, pcl, &clReponse, &tabParties);
  if (nStatus == CQBClient::kSTATUT_SUCCES) {
    // xpclGetRecordMemo was called with creation allowed, so a memo may exist that the server
    // knows nothing of; it is removed to keep the record in line with the answer.
    pclRecord->DestroyMemo(pclMemo->nGetItemMemoIndice(), false);
    return nullptr;
  }
  const CQBClient::CPair clPair(m_pclConnexionServeur->pclGetClient());
  std::vector<STBlocMemo> tabBlocs;
  if (!s_bLitMemo(&clPair, tabParties[0], pcl, false, bEntete) || !s_bLitBlocsMemo(tabParties, &tabBlocs))
    DAQBM_xInvalide(176);
  // The description has to be in place before the blocks arrive. A memo sent in three parts, for
  // instance, is decoded from part 0 and then receives two blocks at their own offsets.
  for (const STBlocMemo& st : tabBlocs)
    pcl->vAddBlock(st.nTotal, st.nOffset, static_cast<u32>(st.tab.size()), st.tab.data());
  return pcl;
}

// The request for servers without kFONC_MEMO. The whole memo comes in part 0, so no blocks are
// read, and the outcome is the same as in __xpclReadItemMemo: the record's memo, or null once it
// is destroyed.
CMemo* CDataAccessQBClient::__xpclOldReadItemMemo(CRecord* pclRecord, CItemData* pclMemo, bool bEntete) {
  CMemo* pcl = pclMemo->xpclGetRecordMemo(pclRecord, true);
  if (pcl == nullptr || m_pclConnexionServeur == nullptr) DAQBM_xInvalide(177);
  CQBClient* pclClient = tmserveur::xpclClient(m_pclConnexionServeur, 178);
  CQBClient::CChampsRequete cl(pclClient);
  cl.n32(m_nIdServeur).s(DAQBM_pszNom(pclMemo)).n64(static_cast<u64>(pclRecord->vllGetRecnum())).n8(bEntete ? 1 : 0);
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  const u32 nStatus = pclClient->dwRequeteChamps(kREQUETE_MEMO_ANCIEN, cl, nullptr, &clReponse, &clErreur);
  __xVerifieStatut(nStatus, clErreur);
  if (nStatus == CQBClient::kSTATUT_SUCCES) {
    pclRecord->DestroyMemo(pclMemo->nGetItemMemoIndice(), false);
    return nullptr;
  }
  std::vector<CVJBuffer> tabParties;
  const CQBClient::CPair clPair(pclClient);
  // The order counts: the list must be known to be non-empty before part 0 is used.
  if (!s_bLitParties(clReponse.pGetBuffer(), clReponse.dwGetSize(), &tabParties) || tabParties.empty() ||
      !s_bLitMemo(&clPair, tabParties[0], pcl, true, bEntete))
    DAQBM_xInvalide(179);
  return pcl;
}

namespace {

// Whether the record's memo there already tells what is asked: its
// header, and its thumbnails when they are.
bool DAQBM_bEnteteSuffit(const CItemData* pclMemo, CRecord* pclRecord, bool bVignette) {
  // Creation is not allowed here, so the test leaves a record without a memo as it is. A text memo
  // that exists is enough; a binary one must have its header initialised and, if asked for, its
  // thumbnails loaded.
  const CMemo* pclExistant = pclMemo->xpclGetRecordMemo(pclRecord, false);
  if (pclExistant == nullptr) return false;
  const auto* pclBinaire = dynamic_cast<const CMemoQBBinary*>(pclExistant);
  const bool bEnteteConnu = pclBinaire == nullptr || pclBinaire->bHeaderInitialized();
  const bool bVignetteManque = bVignette && pclBinaire != nullptr && !pclBinaire->bThumbnailLoaded();
  return bEnteteConnu && !bVignetteManque;
}

}  // namespace

void CDataAccessQBClient::vxReadItemMemoHeader(CRecord* pclRecord, const CItem* /*pclItem*/, u32 nMemo, bool bForce,
                                               bool bVignette) {
  const CSection cs(this);
  CItemData* pclMemo = pclGetItemDataMemo(nMemo);
  if (pclRecord == nullptr || pclMemo == nullptr) return;
  // A record the record cache holds is shared with other pages, which
  // rewrite it in place under the records mutex, memos and all: it is
  // read under that mutex, and its memo is fetched into a copy of it
  // (the server's answer is not waited for under the mutex), the copy's
  // header and thumbnails going back into it under the mutex.
  if (m_pclCacheEnreg != nullptr) {
    CRecordQB* pclCopie = nullptr;
    {
      const std::lock_guard<std::recursive_mutex> clEnregs(m_pclCacheEnreg->mutexEnregs());
      // Comparing pointers tells whether the caller's record is the shared object itself. A
      // private record with the same number does not match and is filled directly further down.
      if (m_pclCacheEnreg->__pclGetRecord(pclRecord->vllGetRecnum()) == pclRecord) {
        if (DAQBM_bEnteteSuffit(pclMemo, pclRecord, bVignette)) return;
        if (const auto* pclQB = dynamic_cast<const CRecordQB*>(pclRecord); pclQB != nullptr) {
          // The clone is taken while the mutex is still held, so no other page can rewrite the
          // record halfway through the copy.
          pclCopie = pclQB->vxpclGetClone(CRecordQB::kCLONE_MEMOS | CRecordQB::kCLONE_POSITION |
                                          CRecordQB::kCLONE_DONNEES);
          // This reference keeps the copy alive through the server call; it is given back on both
          // the normal and the exception path.
          pclCopie->dwAddRef();
        }
      }
    }
    if (pclCopie != nullptr) {
      try {
        __xReadItemMemoHeader(pclCopie, pclMemo, nMemo, bForce, bVignette, true);
      } catch (...) {
        pclCopie->dwRelease();
        throw;
      }
      pclCopie->dwRelease();
      return;
    }
  }
  if (DAQBM_bEnteteSuffit(pclMemo, pclRecord, bVignette)) return;
  __xReadItemMemoHeader(pclRecord, pclMemo, nMemo, bForce, bVignette, false);
}

// Does the fetch for vxReadItemMemoHeader and then passes the result to the cached record. Nothing
// is asked for a record numbered -1, a memo slot holding -1, or a memo defined by the user, which
// the server's header must not overwrite.
void CDataAccessQBClient::__xReadItemMemoHeader(CRecord* pclRecord, CItemData* pclMemo, u32 nMemo, bool bForce,
                                                bool bVignette, bool bCopieDuPartage) {
  if (pclRecord->vllGetRecnum() == -1 || !DAQBM_bMemoDansRecord(pclRecord, pclMemo->pclGetItem()) ||
      (DAQBM_byFlags(pclRecord, nMemo) & CRecord::kMEMO_DEFINI_UTILISATEUR) != 0)
    return;
  const bool b42 = tmserveur::xpclClient(m_pclConnexionServeur, 180)->vbIsFoncSupported(kFONC_MEMO);
  CMemo* pclLu = b42 ? __xpclReadItemMemo(pclRecord, pclMemo, true, bForce, bVignette)
                     : __xpclOldReadItemMemo(pclRecord, pclMemo, true);
  if (m_pclCacheEnreg == nullptr) return;
  // This takes a use of the cached record, which must be given back on every way out, hence the
  // release in both the handler and the last line.
  CRecord* pclCache = m_pclCacheEnreg->pclGetRecordWithCacheRef(pclRecord->vllGetRecnum());
  if (pclCache == nullptr) return;
  try {
    const auto* pclLuBinaire = dynamic_cast<const CMemoQBBinary*>(pclLu);
    // A copy of the shared record brings its thumbnails back too.
    const bool bVignettes = bCopieDuPartage && pclLuBinaire != nullptr && pclLuBinaire->bThumbnailLoaded();
    // If the cached record is the one just filled, it already has the result. Otherwise there must
    // be something to bring over: a file name, or thumbnails read into a copy of the shared
    // record.
    if (pclCache != pclRecord && pclLuBinaire != nullptr &&
        (pclLuBinaire->vpszGetFileName() != nullptr || bVignettes)) {
      // Other pages read the cached record under the records mutex.
      const std::lock_guard<std::recursive_mutex> clEnregs(m_pclCacheEnreg->mutexEnregs());
      // The size is taken before and after the change, and the cache's total is adjusted by both
      // figures. The measurements stay under the mutex so that another page's rewrite does not
      // slip between them.
      const u64 nAvant = DAQBM_nTaille(pclCache);
      // The description travels as the server's form: the file name with it.
      auto* pclCible = dynamic_cast<CMemoQBBinary*>(pclMemo->xpclGetRecordMemo(pclCache, true));
      if (pclCible != nullptr && pclLuBinaire->vpszGetFileName() != nullptr) {
        const CQBClient::CPair clPair(m_pclConnexionServeur->pclGetClient());
        CVJBuffer cl;
        pclLuBinaire->bSerializeCS(&cl, &clPair, CMemoE::kOPT_SANS_CONTENU);
        cl.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);  // past its kind tag
        // Without its content: the cached memo keeps its own.
        (void)pclCible->bDeserializeCS(&cl, &clPair, kDAQBM_DESCRIPTION);
      }
      if (pclCible != nullptr && bVignettes) pclCible->xCopyThumb(pclLuBinaire);
      CCacheClient::UpdateCacheSize(static_cast<i64>(nAvant), static_cast<i64>(DAQBM_nTaille(pclCache)));
    }
  } catch (...) {
    m_pclCacheEnreg->RecordReleaseRef(pclCache);
    throw;
  }
  m_pclCacheEnreg->RecordReleaseRef(pclCache);
}

// Fetches the content into the caller's record, then shares it through the cached record when it
// is small enough. Any flag at all on the memo stops the fetch here, whereas the header read stops
// only for a memo defined by the user.
void CDataAccessQBClient::vxReadItemMemo(CRecord* pclRecord, const CItem* /*pclItem*/, u32 nMemo, bool bForce) {
  const CSection cs(this);
  CItemData* pclMemo = pclGetItemDataMemo(nMemo);
  if (pclRecord == nullptr || pclMemo == nullptr) return;
  // Room is made before the fetch, as the memo about to arrive can make the cache grow.
  CCacheClient::LimitCacheSize();
  if (DAQBM_byFlags(pclRecord, nMemo) != 0 || !DAQBM_bMemoDansRecord(pclRecord, pclMemo->pclGetItem()) ||
      pclRecord->vllGetRecnum() == -1)
    return;
  const bool b42 = tmserveur::xpclClient(m_pclConnexionServeur, 181)->vbIsFoncSupported(kFONC_MEMO);
  CMemo* pclLu = b42 ? __xpclReadItemMemo(pclRecord, pclMemo, false, bForce, false)
                     : __xpclOldReadItemMemo(pclRecord, pclMemo, false);
  // Set even when the server answered that it has no memo.
  pclRecord->SetFileDataRead(nMemo);
  if (m_pclCacheEnreg == nullptr) return;
  CRecord* pclCache = m_pclCacheEnreg->pclGetRecordWithCacheRef(pclRecord->vllGetRecnum());
  if (pclCache == nullptr) return;
  // The memo was read straight into the cached record, so there is nothing to copy; only the use
  // taken above has to be returned.
  if (pclCache == pclRecord) {
    m_pclCacheEnreg->RecordReleaseRef(pclCache);
    return;
  }
  try {
    // A memo larger than kMEMO_COPIE_MAX stays in the caller's record alone, and the cached record
    // is not marked as read.
    const bool bCopie = pclLu != nullptr && pclLu->xdwGetSize() <= kMEMO_COPIE_MAX;
    // Other pages read the cached record under the records mutex.
    const std::lock_guard<std::recursive_mutex> clEnregs(m_pclCacheEnreg->mutexEnregs());
    const u64 nAvant = DAQBM_nTaille(pclCache);
    if (bCopie) {
      CMemo* pclCible = pclMemo->xpclGetRecordMemo(pclCache, true);
      if (pclCible != nullptr) {
        pclLu->xCopyMembers(pclCible, true, true);
        pclCache->SetFileDataRead(nMemo);
      }
    }
    CCacheClient::UpdateCacheSize(static_cast<i64>(nAvant), static_cast<i64>(DAQBM_nTaille(pclCache)));
  } catch (...) {
    m_pclCacheEnreg->RecordReleaseRef(pclCache);
    throw;
  }
  m_pclCacheEnreg->RecordReleaseRef(pclCache);
}

void CDataAccessQBClient::xHExtraitMemoFromServer(CItemData* pclMemo, const wchar_t* pszFichier) {
  const CSection cs(this);
  CRecord* pclRecord = vpclGetCurrentRecord();
  if (pclMemo == nullptr || pclRecord == nullptr) return;
  if (!DAQBM_bMemoDansRecord(pclRecord, pclMemo->pclGetItem()) && pclRecord->vllGetRecnum() == -1) return;
  std::wstring sNom = pszFichier != nullptr ? pszFichier : L"";
  const CMemoQBBinary* pclEntete = nullptr;
  // The header is fetched only when the caller gives no file name. It supplies both the name and
  // the file time, so with an explicit name pclEntete stays null and the times are not set at the
  // end.
  if (sNom.empty()) {
    pclEntete = dynamic_cast<const CMemoQBBinary*>(__xpclReadItemMemo(pclRecord, pclMemo, true, true, false));
    // Only the name's last component, in the current directory: the
    // server's text chooses no folder.
    sNom = s_sNomExtraction(pclEntete != nullptr ? pclEntete->vpszGetFileName() : nullptr);
    if (sNom.empty()) xThrowError(kDAQBM_SOURCE, 20, kERREUR_MEMO_SANS_NOM);
  }
  CExtractor clExtracteur(sNom);
  CVJBuffer clReponse;
  std::vector<CVJBuffer> tabParties;
  const u32 nStatus =
      __xnDemandeMemo(pclMemo, pclRecord->vllGetRecnum(), false, false, &clExtracteur, &clReponse, &tabParties);
  // When the server has no memo, the extractor receives no block, and so no file is created or
  // truncated.
  if (nStatus != CQBClient::kSTATUT_SUCCES) {
    std::vector<STBlocMemo> tabBlocs;
    if (!s_bLitBlocsMemo(tabParties, &tabBlocs)) DAQBM_xInvalide(182);
    if (tabBlocs.empty()) {
      // A content sent whole with its memo goes as one block.
      CMemoQBBinary clMemo(pclMemo->pclGetItem());
      const CQBClient::CPair clPair(m_pclConnexionServeur->pclGetClient());
      if (!s_bLitMemo(&clPair, tabParties[0], &clMemo, false, false)) DAQBM_xInvalide(183);
      const u32 n = clMemo.xdwGetSize();
      // A content of size 0 is passed on as well: the call opens the file and writes nothing,
      // leaving an empty file.
      clExtracteur.vAddBlock(n, 0, n, clMemo.xpbyGetBuf());
    }
    for (const STBlocMemo& st : tabBlocs)
      clExtracteur.vAddBlock(st.nTotal, st.nOffset, static_cast<u32>(st.tab.size()), st.tab.data());
  }
  if (pclEntete != nullptr && clExtracteur.bOuvert()) {
    // Pending writes go out before the times are set, since a later write would move the
    // modification time again. The same time serves for all three file dates.
    clExtracteur.clFichier().xFlush();
    _FILETIME ft{};
    if (CXTime(static_cast<long>(pclEntete->vlGetFileTime())).bGetAsFileTime(ft))
      (void)clExtracteur.clFichier().bSetTime(&ft, &ft, &ft);
  }
}

// Reads the item's bytes for the current record, or for another record number when llNumero is
// neither 0 nor the current one. That case works on a clone carrying the other number, so the
// current record is not disturbed.
void CDataAccessQBClient::vxGetMemoData(const wchar_t* pszItem, i64 llNumero, CAny* pclValeur) {
  const CSection cs(this);
  CItemData* pclItem = xpclGetItemData(pszItem);
  CRecord* pclRecord = xCurrentRecordMustBeDefined();
  CRecordQB* pclClone = nullptr;
  if (llNumero != 0 && llNumero != pclRecord->vllGetRecnum()) {
    const auto* pclQB = dynamic_cast<const CRecordQB*>(pclRecord);
    if (pclQB == nullptr) DAQBM_xInvalide(186);
    pclClone = pclQB->vxpclGetClone(2);
    pclClone->dwAddRef();
    pclClone->m_llNumero = llNumero;
    pclRecord = pclClone;
  }
  try {
    const void* p = nullptr;
    unsigned n = 0;
    pclItem->xGetAddress(&p, &n, -1, pclRecord);
    CKLBIN clOctets;
    // The bytes are copied into the value while the clone still exists, as the address may point
    // into it; the clone is released only afterwards.
    clOctets.nAssign(static_cast<const u8*>(p), static_cast<int>(n), 0);
    CAny cl;
    cl.__SetType(28);
    cl.pclGetKind()->SetValue(&clOctets);
    cl.SetFlags(0);
    *pclValeur = cl;
  } catch (...) {
    if (pclClone != nullptr) pclClone->dwRelease();
    throw;
  }
  if (pclClone != nullptr) pclClone->dwRelease();
}

namespace {

// Gives an empty value of the same type as vxGetMemoData returns, so callers find a binary even
// when there is no thumbnail.
void DAQBM_BinaireVide(CAny* pcl) {
  const CKLBIN clVide;
  CAny cl;
  cl.__SetType(28);
  cl.pclGetKind()->SetValue(&clVide);
  cl.SetFlags(0);
  *pcl = cl;
}

}  // namespace

// Finds the record in three steps: the current one if the number is 0 or matches, then the record
// cache, then a read from the server. Its header and thumbnails are completed if need be, and the
// best thumbnail is extracted. Where there is no thumbnail memo the value becomes an empty binary.
void CDataAccessQBClient::vxGetBestThumb(const wchar_t* pszItem, i64 llNumero, int nMode, u32 nLargeur,
                                         u32 nHauteur, CAny* pclValeur) {
  CItemData* pclMemo = xpclGetItemData(pszItem);
  const CSection cs(this);
  CRecord* pclRecord = vpclGetCurrentRecord();
  CRecord* pclCache = nullptr;  // one use of the record cache
  CRecord* pclLu = nullptr;     // one reference
  if (llNumero != 0 && (pclRecord == nullptr || llNumero != pclRecord->vllGetRecnum())) {
    pclRecord = nullptr;
    if (m_pclCacheEnreg != nullptr) pclCache = m_pclCacheEnreg->pclGetRecordWithCacheRef(llNumero);
    pclRecord = pclCache;
    if (pclRecord == nullptr) {
      if (m_pclConnexionServeur == nullptr) DAQBM_xInvalide(187);
      CQBClient* pclClient = tmserveur::xpclClient(m_pclConnexionServeur, 188);
      CVJBuffer clReponse;
      _CXErrorModule7 clErreur;
      const u32 nStatus = pclClient->dwHLit(m_nIdServeur, llNumero, 128, 0, 0, &clReponse, &clErreur);
      __xVerifieStatut(nStatus, clErreur);
      const CQBClient::CPair clPair(pclClient);
      u8 byEtat = 0;
      CObjetLu clObjet;
      if (!s_bLitReponseLecture(&clPair, clReponse.pGetBuffer(), clReponse.dwGetSize(), llNumero, &byEtat, &clObjet))
        DAQBM_xInvalide(189);
      // Returning directly is possible here because neither the cache use nor the reference is
      // held yet.
      if (byEtat != 0) {
        DAQBM_BinaireVide(pclValeur);
        return;
      }
      // The type is checked before the object is taken over, so on a mismatch clObjet still owns
      // it and the throw loses nothing.
      pclLu = dynamic_cast<CRecord*>(clObjet.pclGetObject());
      if (pclLu == nullptr) DAQBM_xInvalide(190);
      (void)clObjet.pclTakeObject();  // its reference is pclLu's now
      pclRecord = pclLu;
    }
  }
  // At most one of the two is set, because the server is read only when the cache had no such
  // record. It runs once on each way out of the block below.
  const auto Libere = [&] {
    if (pclCache != nullptr) m_pclCacheEnreg->RecordReleaseRef(pclCache);
    if (pclLu != nullptr) pclLu->dwRelease();
  };
  try {
    const CItem* pclItem = pclMemo->pclGetItem();
    const bool bVignettes = pclItem != nullptr && pclItem->bMemoBinary() &&
                            (pclItem->m_nOptions & CMemoQBBinary::kITEM_VIGNETTES) != 0;
    // The header with its thumbnails, asked of the server when missing.
    if (bVignettes && pclRecord != nullptr)
      vxReadItemMemoHeader(pclRecord, pclItem, pclMemo->nGetItemMemoIndice(), true, true);
    // The thumbnail is read out of the record under the records mutex: a
    // shared cached record is rewritten in place by other pages.
    std::unique_lock<std::recursive_mutex> clEnregs;
    // Taken only after the header call above, which may wait for the server and does its own
    // locking. The lock belongs to the try block, so it is released before Libere gives the record
    // back.
    if (m_pclCacheEnreg != nullptr) clEnregs = std::unique_lock<std::recursive_mutex>(m_pclCacheEnreg->mutexEnregs());
    const CMemoQBBinary* pclBinaire =
        bVignettes && pclRecord != nullptr ? dynamic_cast<const CMemoQBBinary*>(pclMemo->xpclGetRecordMemo(pclRecord, false))
                                           : nullptr;
    if (pclBinaire != nullptr) {
      (void)pclBinaire->bGetThumb(DAQBM_pszNom(pclMemo), CMemoQBBinary::THUMB_MEILLEURE, static_cast<u32>(-1),
                                  pclValeur, nLargeur, nHauteur, nMode);
    } else {
      DAQBM_BinaireVide(pclValeur);
    }
  } catch (...) {
    Libere();
    throw;
  }
  Libere();
}

}  // namespace vj
