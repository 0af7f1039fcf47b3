/*
 * Loads elements' compiled code as blocks, turns the code of single treatments into runnable
 * objects on demand, and makes frames for calls. bChargeElement reads a whole element before
 * changing the store; __eChargeTraitement later finds a treatment's bytes through its element's
 * block number and links the result to the description. Frame requests try a short road for
 * treatments already loaded and fall back to the general section otherwise. Unloading and
 * replacing code go through the same descriptions, whose link holds one reference to the
 * treatment.
 */
#include "vm/code/CCodeBlocExec.h"

#include "include/ICompilateurDynamique.h"

#include <atomic>
#include <cstring>

#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "vm/Source/TabInst.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeExecNouvelle.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/code/FormatCode.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CElementExecution.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

using namespace formatcode;

namespace {

constexpr int kPLACE_VERSION = 2;

}  // namespace

CCodeBlocExec::~CCodeBlocExec() {
  m_tabBloc.clear();
  SupprimeTout();
}

// The pointer is borrowed and ends with the block. Null means a number out of range or a free
// slot; a block of size 0 still gives a non-null pointer, because one byte is allocated for it.
const u8* CCodeBlocExec::pbyGetBloc(int nBloc) const {
  if (nBloc < 0 || nBloc >= nGetNbBloc()) return nullptr;
  return m_tabBloc[static_cast<std::size_t>(nBloc)].pbyCode.get();
}

u32 CCodeBlocExec::nGetTailleBloc(int nBloc) const {
  if (nBloc < 0 || nBloc >= nGetNbBloc()) return 0;
  return m_tabBloc[static_cast<std::size_t>(nBloc)].nTaille;
}

// Takes the highest free slot, or -1 when all are in use. Slots are reused and not erased, because
// elements keep their block number in m_nBlocCode and a shift would make those numbers point to
// other blocks.
int CCodeBlocExec::__nChoisitBloc() const {
  for (std::size_t i = m_tabBloc.size(); i-- > 0;) {
    if (m_tabBloc[i].pbyCode == nullptr) return static_cast<int>(i);
  }
  return -1;
}

int CCodeBlocExec::__nAjouteBlocCode(u32 nTaille, CFichierVJLContexte* pclFichier) {
  STBloc st;
  // At least one byte is allocated, since a null pbyCode is what marks a slot as free.
  st.pbyCode = std::make_unique<u8[]>(nTaille == 0 ? 1 : nTaille);
  st.nTaille = nTaille;
  st.pclFichier = pclFichier;
  int n = __nChoisitBloc();
  if (n < 0) {
    m_tabBloc.push_back(std::move(st));
    return nGetNbBloc() - 1;
  }
  m_tabBloc[static_cast<std::size_t>(n)] = std::move(st);
  return n;
}

// Reads the header, the descriptions and the code area into locals, then adds them to the store. A
// refused format or a CXError during the reading returns false with the blocks and descriptions as
// they were, and the locals free themselves. With bFusion, a description whose identifiers are
// already known updates the old one, so pointers to it stay valid.
bool CCodeBlocExec::bChargeElement(CVJBufferMark& clBuffer, CElementExecution* pclElement, bool bFusion,
                                   CFichierVJLContexte* pclFichier) {
  std::vector<std::unique_ptr<CCodeInfo>> tabNouveau;
  STBloc stBloc;
  u32 dwMotElement = 0;
  try {
    // 1, 2. Header.
    clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    const u64 nTotal = clBuffer.dwGetSize();
    u16 wMagic = 0, wVersion = 0;
    clBuffer >> wMagic >> wVersion;
    if (wMagic != kMAGIC_BLOC || wVersion < kVERSION_BLOC_MIN) return false;
    const u32 V = wVersion;
    if (V >= kVERSION_BLOC_LONGUEUR) {
      u16 wLongueur = 0;
      clBuffer >> wLongueur;
      if (wLongueur > kLONGUEUR_ENTETE_MAX) return false;
    }
    if (V >= kVERSION_BLOC_MOT_ELEMENT) clBuffer >> dwMotElement;
    u32 N = 0, D = 0;
    clBuffer >> N >> D;
    const u64 H = nTailleEnteteBloc(V);
    // The sum is made in 64 bits, so a large D cannot wrap past the test. More descriptions than
    // bytes to hold them is refused, which also bounds the reserve of N entries below.
    if (H + D > nTotal || N > D) return false;
    // 3. Code area size (and, from 9, the code information's length).
    u64 nFinDescriptions = H + D;
    u32 L = 0;
    // What follows the header and descriptions is code, less the information part when there is
    // one. With nTotal 1000, H 20, D 300 and L 76, the descriptions end at 320, the code starts at
    // 400 and its size is 680 - 80 = 600.
    u64 nTailleCode = nTotal - D - H;
    if (V >= kVERSION_BLOC_INFORMATION) {
      if (nFinDescriptions + 4 > nTotal) return false;
      // The length is copied straight from the buffer, so the read position stays on the
      // descriptions, which are read next.
      std::memcpy(&L, clBuffer.pGetBuffer() + nFinDescriptions, 4);
      if (nFinDescriptions + 4 + L > nTotal) return false;
      nTailleCode -= 4ull + L;
    }
    stBloc.nTaille = static_cast<u32>(nTailleCode);
    stBloc.pbyCode = std::make_unique<u8[]>(nTailleCode == 0 ? 1 : nTailleCode);
    stBloc.pclFichier = pclFichier;
    // 5. The descriptions, read before anything is indexed.
    tabNouveau.reserve(N);
    for (u32 i = 0; i < N; ++i) {
      auto pcl = std::make_unique<CCodeInfo>(pclElement);
      if (!pcl->bDeserialise(clBuffer, V)) return false;
      // A description that reads past the end of its area has eaten into what follows, so the
      // whole element is refused.
      if (clBuffer.dwGetOffset() > nFinDescriptions) return false;
      // The treatment's code must lie inside the code area.
      if (u64{pcl->m_dwOffsetCode} + pcl->m_dwTailleCode > nTailleCode) return false;
      tabNouveau.push_back(std::move(pcl));
    }
    // 7. Code information and code area.
    if (V >= kVERSION_BLOC_INFORMATION) {
      clBuffer.Seek(static_cast<long>(nFinDescriptions + 4), CVJBuffer::BUFFER_SEEK_DEBUT);
      CContexteExecution* pclContexte = pclElement != nullptr ? pclElement->m_pclContexte : nullptr;
      if (pclContexte != nullptr && !pclContexte->bDeserialiseInformationCode(clBuffer, L, pclElement, nullptr)) {
        return false;
      }
      // The position is set again to the start of the code, however much the context consumed, and
      // also when there was no context to read the information.
      clBuffer.Seek(static_cast<long>(nFinDescriptions + 4 + L), CVJBuffer::BUFFER_SEEK_DEBUT);
    }
    if (nTailleCode != 0 && !clBuffer.Get(stBloc.pbyCode.get(), static_cast<unsigned long>(nTailleCode))) return false;
  } catch (const CXError&) {
    return false;
  }
  // Everything was read: the block and its descriptions join the store.
  const int nBloc = __nChoisitBloc() >= 0 ? __nChoisitBloc() : nGetNbBloc();
  if (nBloc == nGetNbBloc()) {
    m_tabBloc.push_back(std::move(stBloc));
  } else {
    m_tabBloc[static_cast<std::size_t>(nBloc)] = std::move(stBloc);
  }
  if (pclElement != nullptr) {
    pclElement->m_nBlocCode = nBloc;
    pclElement->m_dwMotElement = dwMotElement;
  }
  // The count is taken before the loop because vAjouteTraitement lengthens the table; the merge
  // look-up is given the number of descriptions present before this load.
  const int M = nGetNbTraitement();
  m_tabInfo.reserve(m_tabInfo.size() + tabNouveau.size());
  for (auto& pcl : tabNouveau) {
    CCodeInfo* pclAncien = bFusion ? __pclGetTraitementRapideTri(pcl->m_qwIdObjet, pcl->m_dwIdCode, M) : nullptr;
    if (pclAncien == nullptr) {
      pcl->m_dwDeplacement = 0;
      // Ownership passes to the store here. A description that is merged or skipped stays in
      // tabNouveau and is destroyed on return.
      vAjouteTraitement(pcl.release());
      continue;
    }
    CCodeTraitement* pclTraitement = pclAncien->pclGetTraitement();
    // One reference is the description's own link; a different count means that something else,
    // such as a frame, holds the treatment.
    if (pclTraitement != nullptr && pclTraitement->nGetRef() != 1) continue;  // still running: keep the old one
    // The old treatment is unlinked before the new values are merged in, so the next request loads
    // the code again from the new block.
    pclAncien->Delie();
    pclAncien->Fusionne(*pcl);
    pclAncien->m_pclElement = pcl->m_pclElement;
    pclAncien->m_dwDeplacement = 0;
  }
  // Sorting once after the loop is enough, and restores the order for later look-ups after the
  // additions at the end.
  Trie();
  return true;
}

// Checks the first four bytes of a treatment: two of magic, two of version. With no error object
// it only answers false; otherwise it tells a bad header, a version that is too old and one that
// is too recent apart, then adds the identifiers.
bool CCodeBlocExec::__bVerifieVersion(const u8* pbyCode, u32 nTaille, u64 qwIdObjet, u32 dwIdCode,
                                      CXError* pclErreur) {
  u16 wMagic = 0, wVersion = 0;
  if (nTaille >= 4) {
    std::memcpy(&wMagic, pbyCode, 2);
    std::memcpy(&wVersion, pbyCode + 2, 2);
  }
  if (wMagic == kMAGIC_TRAITEMENT && wVersion >= kVERSION_CODE_MIN && wVersion <= kVERSION_CODE_MAX) return true;
  if (pclErreur == nullptr) return false;
  if (nTaille < 4 || wMagic != kMAGIC_TRAITEMENT) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    pclErreur->AddDebugMessageNoFormat(L"En-tete invalide");
  } else if (wVersion < kVERSION_CODE_MIN) {
    CMainVM::RemplitErreurVMRecente(pclErreur, wVersion);
  } else {
    CMainVM::RemplitErreurCPLRecente(pclErreur, CMainVM::CPL_CODE_TROP_RECENT, wVersion, kPLACE_VERSION);
  }
  // The 64-bit identifier is printed as two halves of eight digits, because unsigned long is 32
  // bits wide on Windows: 0x100000002 gives 0000000100000002.
  pclErreur->AddDebugMessagePrintf(L"Identifiant objet : %08lx%08lx", static_cast<unsigned long>(qwIdObjet >> 32),
                                   static_cast<unsigned long>(qwIdObjet & 0xFFFFFFFF));
  pclErreur->AddDebugMessagePrintf(L"Identifiant code : %08lx", static_cast<unsigned long>(dwIdCode));
  return false;
}

// Answers the treatment without adding a reference for the caller. The block section is taken
// before the general one; other code that needs both must keep this order, or two threads could
// wait for each other.
int CCodeBlocExec::eGetCodeTraitement(CCodeInfo* pclInfo, CCodeTraitement*& pclTraitement, bool bForce,
                                      CXError* pclErreur) {
  pclTraitement = nullptr;
  if (pclInfo == nullptr) return CODE_AUCUN;
  if (pclInfo->bSansCode()) return CODE_SANS_CODE;
  CSectionSiMT clSectionBloc(ms_stSectionCritique);
  CSectionGeneraleSiMT clSectionGenerale(CMainVM::ms_stSectionCritiqueGenerale);
  return __eChargeTraitement(pclInfo, pclTraitement, bForce, pclErreur);
}

int CCodeBlocExec::__eChargeTraitement(CCodeInfo* pclInfo, CCodeTraitement*& pclTraitement, bool bForce,
                                       CXError* pclErreur) {
  // Empty means no code, size 0 or a first byte of 0. A global treatment, or a call with bForce,
  // is accepted even then.
  auto bVide = [&](CCodeTraitement* pcl) {
    const u8* pby = pcl->pbyGetCode();
    return (pby == nullptr || pcl->nGetTailleCode() == 0 || pby[0] == 0) && !pcl->bGlobale() && !bForce;
  };
  // 3. Already loaded.
  if (CCodeTraitement* pcl = pclInfo->pclGetTraitement()) {
    if (bVide(pcl)) return CODE_AUCUN;
    pclTraitement = pcl;
    return CODE_OK;
  }
  // 4. Load it.
  if (pclInfo->m_dwTailleCode == 0) return CODE_AUCUN;
  CElementExecution* pclElement = pclInfo->m_pclElement;
  const int nBloc = pclElement != nullptr ? pclElement->m_nBlocCode : -1;
  u8* pbyBloc = nBloc >= 0 && nBloc < nGetNbBloc() ? m_tabBloc[static_cast<std::size_t>(nBloc)].pbyCode.get() : nullptr;
  // The start and end are computed in 64 bits and may reach the block's end but not pass it:
  // offset 100 with size 50 fits a block of 150, and is refused in one of 149.
  const u64 nDebut = u64{pclInfo->m_dwOffsetCode} + pclInfo->m_dwDeplacement;
  if (pbyBloc == nullptr || nDebut + pclInfo->m_dwTailleCode > nGetTailleBloc(nBloc)) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
      pclErreur->AddDebugMessageNoFormat(L"Le module n'a pas le bon format");
    }
    return CODE_REFUSE;
  }
  u8* pbyCode = pbyBloc + nDebut;
  if (!__bVerifieVersion(pbyCode, pclInfo->m_dwTailleCode, pclInfo->m_qwIdObjet, pclInfo->m_dwIdCode, pclErreur)) {
    return CODE_REFUSE;
  }
  auto* pcl = new (std::nothrow) CCodeTraitement(pclInfo->m_qwIdObjet, pclInfo->m_dwIdCode);
  if (pcl == nullptr) return CODE_ALLOCATION;
  // This reference goes with the link made just below, which is why the failure path only calls
  // Delie and makes no separate release.
  pcl->AddRef();
  pcl->SetDescription(pclInfo);
  pclInfo->Lie(pcl);
  const CCompatAnsiUnicode clCompat = pclElement != nullptr ? pclElement->m_clCompat : CCompatAnsiUnicode::Unicode;
  if (!pcl->bInit(pbyCode, pclInfo->m_dwTailleCode, CCodeTraitement::INIT_PREMIERE, clCompat, pclErreur)) {
    pclInfo->Delie();
    return CODE_REFUSE;
  }
  // 5. An empty treatment answers "no code" from then on.
  if (bVide(pcl)) {
    // The treatment stays linked, so a later call with bForce still gets it from the first test.
    // The size of 0 settles the answer once the link is gone.
    pclInfo->m_dwTailleCode = 0;
    return CODE_AUCUN;
  }
  pclTraitement = pcl;
  return CODE_OK;
}

namespace {

// A treatment loaded and not empty: what the load answers for it at once.
[[gnu::always_inline]] inline CCodeTraitement* pclChargeNonVide(const CCodeInfo* pclInfo) {
  CCodeTraitement* pcl = pclInfo->pclGetTraitement();
  const u8* pby = pcl != nullptr ? pcl->pbyGetCode() : nullptr;
  return pby != nullptr && pcl->nGetTailleCode() != 0 && pby[0] != 0 ? pcl : nullptr;
}

}  // namespace

int CCodeBlocExec::eGetExecTraitement(CCodeInfo* pclInfo, CCodeExec*& pclFrame, CXError* pclErreur) {
  pclFrame = nullptr;
  // With one thread running, a treatment already loaded and not empty
  // gives its frame at once: what the load answers for it, without the
  // sections that only guard it from other threads.
  if (pclInfo != nullptr && !bMTEnCours() && !pclInfo->bSansCode()) {
    if (CCodeTraitement* pcl = pclChargeNonVide(pclInfo)) {
      pclFrame = CCodeExec::s_pclNouvelle(pcl, std::nothrow, false);  // (one thread, as tested)
      return pclFrame != nullptr ? CODE_OK : CODE_ALLOCATION;
    }
  }
  return __eGetExecSection(pclInfo, pclFrame, pclErreur);
}

// Both callers here have already set pclFrame to null, and the early returns rely on that. The
// borrowed treatment stays linked while the section is held, long enough for the frame to take its
// own reference.
int CCodeBlocExec::__eGetExecSection(CCodeInfo* pclInfo, CCodeExec*& pclFrame, CXError* pclErreur) {
  // (The load's own steps and the frame's take, under the general section:
  // the one that a block's unload and every load hold, and the frame's
  // reference on the treatment is taken before it is let go, so an unload
  // after it finds the treatment held.)
  if (pclInfo == nullptr) return CODE_AUCUN;
  if (pclInfo->bSansCode()) return CODE_SANS_CODE;
  CSectionGeneraleSiMT clSectionGenerale(CMainVM::ms_stSectionCritiqueGenerale);
  CCodeTraitement* pclTraitement = nullptr;
  const int n = __eChargeTraitement(pclInfo, pclTraitement, false, pclErreur);
  if (n != CODE_OK) return n;
  pclFrame = CCodeExec::s_pclNouvelle(pclTraitement, std::nothrow);
  return pclFrame != nullptr ? CODE_OK : CODE_ALLOCATION;
}

// Takes a description when the caller has one, and otherwise looks it up by the two identifiers,
// which are ignored when pclInfo is given.
int CCodeBlocExec::eGetExecAppel(u64 qwIdObjet, u32 dwIdCode, CCodeInfo* pclInfo, CCodeExec*& pclFrame,
                                 CXError* pclErreur) {
  pclFrame = nullptr;
  if (!bMTEnCours()) {
    // One thread: the frame's look-up's own road (eGetExecTraitement).
    if (pclInfo == nullptr) pclInfo = pclGetInfoTraitementMulti(qwIdObjet, dwIdCode);
    if (pclInfo != nullptr && !pclInfo->bSansCode()) {
      if (CCodeTraitement* pcl = pclChargeNonVide(pclInfo)) {
        pclFrame = CCodeExec::s_pclNouvelle(pcl, std::nothrow, false);  // (one thread, as tested)
        return pclFrame != nullptr ? CODE_OK : CODE_ALLOCATION;
      }
    }
    return __eGetExecSection(pclInfo, pclFrame, pclErreur);
  }
  // Several threads: the index, the description, the treatment's link and
  // the frame's take read counted as a call in flight, which every holder
  // of the general section (the unload that deletes descriptions, the load
  // that links a treatment) waits out; the frame's reference is taken
  // before the call leaves the count, so an unload after it finds the
  // treatment held. A treatment to load, or the section held meanwhile:
  // the look-up again under the section.
  CSectionGenerale& clSection = CMainVM::ms_stSectionCritiqueGenerale;
  if (clSection.bEntreAppel()) [[likely]] {
    // The result is kept in a local, so a look-up made here is not carried over to the section
    // below, where the description could have been deleted in between.
    CCodeInfo* pcl = pclInfo != nullptr ? pclInfo : pclGetInfoTraitementMulti(qwIdObjet, dwIdCode);
    if (pcl == nullptr) {
      clSection.SortAppel();
      return CODE_AUCUN;
    }
    if (pcl->bSansCode()) {
      clSection.SortAppel();
      return CODE_SANS_CODE;
    }
    if (CCodeTraitement* pclTraitement = pclChargeNonVide(pcl)) {
      pclFrame = CCodeExec::s_pclNouvelle(pclTraitement, std::nothrow, true);
      clSection.SortAppel();
      return pclFrame != nullptr ? CODE_OK : CODE_ALLOCATION;
    }
    // Each way out of the counted part must leave the count. It matters most here: the section
    // taken next waits for calls in flight, and would wait for this one.
    clSection.SortAppel();
  }
  CSectionGeneraleSiMT clSectionGenerale(CMainVM::ms_stSectionCritiqueGenerale);
  if (pclInfo == nullptr) pclInfo = pclGetInfoTraitementMulti(qwIdObjet, dwIdCode);
  // This takes the general section again while it is already held, so the section must let its
  // owner enter twice.
  return __eGetExecSection(pclInfo, pclFrame, pclErreur);
}

// Only looks: a treatment not yet loaded gives null, as does an unknown one. No reference is added
// and no section is taken.
CCodeTraitement* CCodeBlocExec::pclGetCodeTraitement(u64 qwIdObjet, u32 dwIdCode) const {
  CCodeInfo* pcl = __pclGetTraitementRapide(qwIdObjet, dwIdCode);
  return pcl != nullptr ? pcl->pclGetTraitement() : nullptr;
}

// True means that the block holds no code any more, including a number out of range or a slot
// already free.
bool CCodeBlocExec::bDechargeCode(int nBloc) {
  if (nBloc < 0 || nBloc >= nGetNbBloc() || m_tabBloc[static_cast<std::size_t>(nBloc)].pbyCode == nullptr) return true;
  CSectionGeneraleSiMT clSectionGenerale(CMainVM::ms_stSectionCritiqueGenerale);
  // The treatments go first and may refuse; the block's bytes are then kept, since descriptions
  // still refer to them. Afterwards the slot is emptied in place, so other block numbers do not
  // change.
  if (!bSupprimeTraitement(nBloc)) return false;
  m_tabBloc[static_cast<std::size_t>(nBloc)] = STBloc();
  return true;
}

void CCodeBlocExec::RAZLogExec(u32 dwMasque) {
  for (CCodeInfo* pcl : m_tabInfo) {
    if (CCodeTraitement* pclTraitement = pcl->pclGetTraitement()) {
      // Clears the bits of the mask atomically, so a change made to other bits through atomic
      // operations on another thread is not lost: flags 7 with mask 2 become 5. Treatments not
      // loaded have no flags to clear.
      std::atomic_ref<u32>(pclTraitement->m_dwFlagsLog).fetch_and(~dwMasque);
    }
  }
}

void CCodeBlocExec::LibereModuleDynCompile(CCodeInfo* pclInfo) {
  if (pclInfo == nullptr) return;
  // The entry's reference goes: a frame still running the old code (another
  // thread's call, or the procedure compiling itself again) keeps its own,
  // and the code is destroyed when the last of them ends.
  pclInfo->Delie();
}

CCodeInfo* CCodeBlocExec::__pclCreeModuleDynamique(CCodeInfo* pclInfo, const STModule& stModule,
                                                   const CCompatAnsiUnicode& clCompat, CXError* pclErreur) {
  // The new treatment is built completely before the old one is unlinked, so a failed build leaves
  // the previous code in place. The description is returned either way, so the return value does
  // not show the failure.
  CCodeTraitement* pcl = CCodeTraitement::s_pclConstruitEtInit(pclInfo->m_qwIdObjet, pclInfo->m_dwIdCode,
                                                               stModule.pbyCode, stModule.nTaille, clCompat, pclErreur);
  if (pcl == nullptr) return pclInfo;
  pcl->SetDescription(pclInfo);
  pclInfo->Delie();
  pclInfo->Lie(pcl);
  pclInfo->m_dwFlagsInfo |= kINFO_MODULE_DYNAMIQUE;
  return pclInfo;
}

CCodeInfo* CCodeBlocExec::pclCreeModuleDynCompile(const wchar_t* pszNom, const wchar_t* pszNomParent,
                                                  CCodeInfo* pclInfo, const STModule& stModule,
                                                  const CCompatAnsiUnicode& clCompat, CElementExecution* pclElement,
                                                  CXError* pclErreur) {
  if (pclInfo == nullptr) {
    // A module without a description gets the counter's value as its identifier and 0 as its code
    // identifier. The counter then moves on: at 5, this module is 5 and the next is 6. If the
    // build then fails, the new description remains without code.
    pclInfo = pclCreeTraitement(m_qwCompteurModule++, 0, pszNom, pszNomParent, pclElement);
  }
  return __pclCreeModuleDynamique(pclInfo, stModule, clCompat, pclErreur);
}

CCodeInfo* CCodeBlocExec::pclCreeModuleMCU(const STCompilationDynamique* pstRequete, CCodeInfo* pclInfo,
                                           const STModule& stModule, const CCompatAnsiUnicode& clCompat,
                                           CElementExecution* pclElement, CXError* pclErreur) {
  if (pclInfo == nullptr) {
    // The request is needed only to name and identify a new description; with an existing pclInfo
    // it is not read and may be null.
    if (pstRequete == nullptr) return nullptr;
    pclInfo = pclCreeTraitement(pstRequete->qwIdentifiant, pstRequete->nGenre,
                                pstRequete->pszNomCode != nullptr ? pstRequete->pszNomCode : L"", L"", pclElement);
  }
  return __pclCreeModuleDynamique(pclInfo, stModule, clCompat, pclErreur);
}

}  // namespace vj
