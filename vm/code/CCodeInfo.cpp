/*
 * Reads a treatment's description from its record in a code block, tells its scope from its flags
 * and its element, and supplies the comparisons that order descriptions. bDeserialise fills the
 * fields in stored order, the block version deciding which ones are present, and Fusionne takes
 * over part of another description. The loaded treatment hangs on an atomic link that holds one
 * reference, which Delie gives back; the timer number is kept on that treatment and not here.
 * Destruction unhooks the delegates under the machine-list section before it releases the
 * treatment.
 */
#include "vm/code/CCodeInfo.h"

#include "vm/code/GenerationResolution.h"

#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/code/CDelegue.h"
#include "vm/code/FormatCode.h"
#include "vm/context/CElementExecution.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/CAttributCommun.h"

namespace vj {

using namespace formatcode;

namespace {

constexpr unsigned int kATTRIBUT_DETERMINISTE = 16;
constexpr u32 kTYPE_CODE_GLOBAL = 7;
constexpr u32 kTYPE_CODE_PROJET = 0;
constexpr u32 kTYPE_CODE_CONTEXTE = 4;

}  // namespace

CCodeInfo::CCodeInfo(CElementExecution* pclElement) : m_pclElement(pclElement) {}

CCodeInfo::~CCodeInfo() {
  PerimeRecherches();
  {
    // A delegate outlives the code it names (a procedure value, a timer's
    // procedure kept by an element of another library): it names none now.
    const CSectionSiMT clSection(CMainVM::ms_stSectionCritiqueListeVM);
    // The head is read again at each pass, so the loop ends only because Detache takes the node
    // out of the list.
    while (!m_clListeDelegue.bVide()) {
      CDelegue* pcl = CDelegue::s_pclDepuisListeInfo(static_cast<CListeDelegueInfo*>(m_clListeDelegue.pSuivant()));
      pcl->CListeDelegueInfo::Detache();
      pcl->m_pclInfo = nullptr;
    }
  }
  Delie();
}

// The exchange empties the link before the reference is given back: a second call finds null and
// releases nothing, and of two calls at once only one gets the pointer.
void CCodeInfo::Delie() {
  CCodeTraitement* pcl = m_pclTraitement.exchange(nullptr, std::memory_order_acq_rel);
  if (pcl != nullptr) pcl->Release();
}

bool CCodeInfo::bDeserialise(CVJBufferMark& clBuffer, u32 nVersionBloc) {
  try {
    unsigned int nFin = 0;
    if (nVersionBloc >= kVERSION_BLOC_SECTION) {
      unsigned int nLongueur = 0;
      const u64 nDebut = clBuffer.dwGetOffset();
      nFin = CVJBufferMark::s_dwReadBeginMark(&clBuffer, &nLongueur);
      // A section must hold its own length field and fit the buffer.
      if (nLongueur < 4 || nFin > clBuffer.dwGetSize() || nFin < nDebut + 4) return false;
    }
    clBuffer >> m_qwIdObjet >> m_dwIdCode;
    if (!clBuffer.bReadString(m_clNom, CVJBuffer::MTS_LECTURE, 1252)) return false;
    if (!clBuffer.bReadString(m_clNomParent, CVJBuffer::MTS_LECTURE, 1252)) return false;
    clBuffer >> m_dwOffsetCode >> m_dwTailleCode;
    if (nVersionBloc >= kVERSION_BLOC_SECTION) {
      DeserialiseExecution(clBuffer, nVersionBloc);
      // Tested before the subtraction below, which would wrap if the cursor were past nFin. The
      // flags are optional in a section: with fewer than 4 bytes left, m_dwFlagsInfo keeps its
      // value.
      if (clBuffer.dwGetOffset() > nFin) return false;
      if (nFin - clBuffer.dwGetOffset() >= 4) clBuffer >> m_dwFlagsInfo;
    }
    if (nVersionBloc >= kVERSION_BLOC_LONGUEUR) {
      u32 n = 0, dwReserve = 0;
      clBuffer >> n >> dwReserve;
      const u8* pby = clBuffer.xpbyLit(n);
      m_tabOctetsSupplementaires.assign(pby, pby + n);
    }
    if (nVersionBloc >= kVERSION_BLOC_MOT_FINAL) clBuffer >> m_wMotFinal;
    if (nVersionBloc >= kVERSION_BLOC_RESERVE) {
      u32 dwReserve = 0;
      clBuffer >> dwReserve;
    }
    if (nVersionBloc >= kVERSION_BLOC_SURCHARGE) clBuffer >> m_qwIdSurcharge >> m_dwMot;
    if (nVersionBloc >= kVERSION_BLOC_ATTRIBUTS) {
      auto pcl = std::make_unique<CListeAttributCommun>();
      if (!pcl->bDeserialise(clBuffer)) return false;
      m_pclAttributs = std::move(pcl);
    }
    if (nVersionBloc >= kVERSION_BLOC_SECTION) {
      if (clBuffer.dwGetOffset() > nFin) return false;
      CVJBufferMark::s_ReadEndMark(&clBuffer, nFin);
    }
    // Flags set at run time are not taken from the file.
    m_dwFlagsInfo &= ~(kINFO_MODULE_DYNAMIQUE | kINFO_REMPLACE);
    return true;
  } catch (const CXError&) {
    return false;
  }
}

// The identifiers, execution settings, attributes and treatment link of this description stay as
// they are. The explicit clear leaves the other with no extra bytes, since a moved-from vector is
// only in an unspecified state.
void CCodeInfo::Fusionne(CCodeInfo& clAutre) {
  m_clNom.Set(clAutre.m_clNom.pszGet());
  m_clNomParent.Set(clAutre.m_clNomParent.pszGet());
  m_dwOffsetCode = clAutre.m_dwOffsetCode;
  m_dwTailleCode = clAutre.m_dwTailleCode;
  m_dwFlagsInfo = clAutre.m_dwFlagsInfo;
  m_wMotFinal = clAutre.m_wMotFinal;
  m_tabOctetsSupplementaires = std::move(clAutre.m_tabOctetsSupplementaires);
  clAutre.m_tabOctetsSupplementaires.clear();
}

namespace {

bool bSansParent(const CTString& cl) { return cl.pszGet() == nullptr || cl.pszGet()[0] == L'\0'; }

}  // namespace

// The flag decides first, then the element's type code. Without an element the type counts as 0,
// so an empty parent name makes the procedure global and a parent name makes it local. Type 7 is
// global whatever the parent.
bool CCodeInfo::bProcedureGlobale() const {
  if ((m_dwFlagsInfo & kINFO_PROCEDURE_GLOBALE) != 0) return true;
  const u32 dwType = m_pclElement != nullptr ? m_pclElement->m_dwTypeCode : kTYPE_CODE_PROJET;
  return dwType == kTYPE_CODE_GLOBAL || (dwType == kTYPE_CODE_PROJET && bSansParent(m_clNomParent));
}

// Differs from bProcedureGlobale in one case: for an unflagged description of type 4 the answer is
// bFlag instead of false.
bool CCodeInfo::bContexteGlobal(bool bFlag) const {
  if ((m_dwFlagsInfo & kINFO_PROCEDURE_GLOBALE) != 0) return true;
  const u32 dwType = m_pclElement != nullptr ? m_pclElement->m_dwTypeCode : kTYPE_CODE_PROJET;
  if (dwType == kTYPE_CODE_GLOBAL) return true;
  if (dwType == kTYPE_CODE_PROJET) return bSansParent(m_clNomParent);
  if (dwType == kTYPE_CODE_CONTEXTE) return bFlag;
  return false;
}

bool CCodeInfo::bDeterministe() const {
  return m_pclAttributs != nullptr &&
         m_pclAttributs->pclCherche(static_cast<IAttributExtension::ETypeAttribut>(kATTRIBUT_DETERMINISTE)) != nullptr;
}

void CCodeInfo::SetNumTimer(int n) {
  if (CCodeTraitement* pcl = pclGetTraitement()) pcl->m_nNumTimer = n;
}

// Gives -1 when no treatment is linked; SetNumTimer then drops the number silently.
int CCodeInfo::nGetNumTimer() const {
  const CCodeTraitement* pcl = pclGetTraitement();
  return pcl != nullptr ? pcl->m_nNumTimer : -1;
}

bool CCodeInfo::bSansCode() const { return (m_dwFlagsInfo & kINFO_SANS_CODE) != 0; }
bool CCodeInfo::bRemplace() const { return (m_dwFlagsInfo & kINFO_REMPLACE) != 0; }

// Compares with < because the difference of two u64 does not fit the int result. The key (5, 9)
// against (5, 2) gives 1; (4, 9) against (5, 2) gives -1, the code identifier counting only
// between equal objects.
int CCodeInfo::nChercheCodeInfo(u64 qwIdObjet, u32 dwIdCode, const CCodeInfo* b) {
  if (qwIdObjet != b->m_qwIdObjet) return qwIdObjet < b->m_qwIdObjet ? -1 : 1;
  if (dwIdCode != b->m_dwIdCode) return dwIdCode < b->m_dwIdCode ? -1 : 1;
  return 0;
}

int CCodeInfo::nTrieCodeInfo(const CCodeInfo* a, const CCodeInfo* b) {
  return nChercheCodeInfo(a->m_qwIdObjet, a->m_dwIdCode, b);
}

// Leaves the code identifier out, so a binary search with it may stop anywhere in the run of one
// object's descriptions.
int CCodeInfo::s_nChercheCodeInfoObjet(u64 qwIdObjet, const CCodeInfo* b) {
  if (qwIdObjet == b->m_qwIdObjet) return 0;
  return qwIdObjet < b->m_qwIdObjet ? -1 : 1;
}

}  // namespace vj
