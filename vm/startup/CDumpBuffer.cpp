/*
 * Links dumped objects by address in both directions and wraps the finished content in a coded
 * container. On writing, shared objects met during the walk are queued, and eSauveObjetAutonome
 * writes them out; it must run before the container is built, or they are missing from it. On
 * reading, a table keyed by the written address joins uses to their declaration, whichever comes
 * first. ConstruitConteneur serves both the dump file and the audit form and codes separate
 * buffers, so the content held here stays as it was.
 */
#include "vm/startup/CDumpBuffer.h"

#include <algorithm>
#include <cstring>

#include "util/files/CVJFile.h"
#include "util/strings/CKLBIN.h"
#include "vm/startup/FichierPrive.h"
#include "vm/startup/FormatDump.h"

namespace vj {

using namespace formatdump;

namespace {

void AjouteU32(std::vector<u8>& tab, u32 n) {
  const std::size_t i = tab.size();
  tab.resize(i + 4);
  std::memcpy(tab.data() + i, &n, 4);
}

// A buffer's bytes, after a u32 length.
void AjouteBuffer(std::vector<u8>& tab, const CVJBuffer& cl) {
  AjouteU32(tab, static_cast<u32>(cl.dwGetSize()));
  if (cl.dwGetSize() > 0) tab.insert(tab.end(), cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
}

// A kind outside the table is not used as an index; it takes the rank 1000 instead.
int nOrdre(int nGenre) { return nGenre >= 0 && nGenre < kNB_GENRE_AUTONOME ? kORDRE_GENRE_AUTONOME[nGenre] : 1000; }

}  // namespace

CDumpBuffer::CDumpBuffer(CVM* pclVM) : m_pclVM(pclVM), m_clErreur(&gstMyModuleInfo0) { m_clContexte.pclVM = pclVM; }

CDumpBuffer::~CDumpBuffer() { __LibereAutonomes(); }

void CDumpBuffer::__LibereAutonomes() {
  // The list owns the savers and the map only repeats the same pointers, so they are released
  // through the list alone. vLibere is the way to do it, since the base destructor is protected.
  for (CSauveDumpObjetAutonome* pcl : m_tabAutonome) pcl->vLibere();
  m_tabAutonome.clear();
  m_tabSauvegarde.clear();
}

// ---- Writing references -------------------------------------------------------------------------------

bool CDumpBuffer::bSauveOffsetObjet(const void* p, const void* pBase, unsigned long nTaille) {
  const auto n = reinterpret_cast<std::uintptr_t>(p);
  const auto nBase = reinterpret_cast<std::uintptr_t>(pBase);
  // The lower bound is tested first because the subtraction is unsigned and would wrap. The end is
  // excluded: for a block at 1000 of 16 bytes, 1015 gives offset 15 and 1016 is outside.
  if (pBase != nullptr && n >= nBase && n - nBase < nTaille) {
    *this << static_cast<u64>(n - nBase);
    return true;
  }
  *this << kOFFSET_HORS_BLOC;
  return false;
}

void CDumpBuffer::SauveUtilisationObjetAutonome(const void* pObjet, ICreeSauveDumpObjetAutonome* pclCreateur) {
  SauveUtilisationObjet(pObjet);
  if (pObjet == nullptr || pclCreateur == nullptr) return;
  // The map entry marks the object as met, so a second use writes its address and stops here. When
  // the creator gives no saver the entry is taken out again, and a later use may try once more.
  auto [it, bNouveau] = m_tabSauvegarde.emplace(pObjet, nullptr);
  if (!bNouveau) return;
  CSauveDumpObjetAutonome* pcl = pclCreateur->vpclCree(pObjet, m_clContexte);
  if (pcl == nullptr) {
    m_tabSauvegarde.erase(it);
    return;
  }
  it->second = pcl;
  m_tabAutonome.push_back(pcl);
}

int CDumpBuffer::eSauveObjetAutonome() {
  // The sort is stable: objects of equal rank stay in the order in which they were met.
  std::stable_sort(m_tabAutonome.begin(), m_tabAutonome.end(),
                   [](const CSauveDumpObjetAutonome* a, const CSauveDumpObjetAutonome* b) {
                     return nOrdre(a->nGetGenre()) < nOrdre(b->nGetGenre());
                   });
  const CDumpContexte clAvant = m_clContexte;
  int e = 0;
  for (CSauveDumpObjetAutonome* pcl : m_tabAutonome) {
    *this << static_cast<u32>(pcl->nGetGenre());
    // The saver's own context replaces the current one while its content is written; the walk's
    // context comes back after the loop, also after a failure.
    m_clContexte = pcl->clGetContexte();
    const unsigned int nDebut = nDebutSection();
    SauveDeclarationObjet(pcl->pGetObjet());
    e = pcl->veSauve(*this);
    // The section is closed before the result is tested, so a failed saver still leaves a closed
    // section behind it.
    FinSection(nDebut);
    if (e != 0) break;
  }
  m_clContexte = clAvant;
  __LibereAutonomes();
  return e;
}

// ---- Reading references -------------------------------------------------------------------------------

u64 CDumpBuffer::__nLitAdresse() {
  u64 n = 0;
  *this >> n;
  return n;
}

void CDumpBuffer::ChargeDeclarationObjet(void* pNouvelle) {
  const u64 n = __nLitAdresse();
  if (n == 0) return;
  STChargement& st = m_tabChargement[n];
  // A second declaration of the same address replaces the pointer for later uses, while slots
  // already filled keep the earlier one.
  st.pNouvelle = pNouvelle;
  st.bDeclare = true;
  for (void** pp : st.tabAttente) *pp = pNouvelle;
  st.tabAttente.clear();
}

void CDumpBuffer::ChargeUtilisationObjet(void*& pSlot) {
  const u64 n = __nLitAdresse();
  pSlot = nullptr;
  if (n == 0) return;
  STChargement& st = m_tabChargement[n];
  if (st.bDeclare) {
    pSlot = st.pNouvelle;
  } else {
    // The address of the caller's slot is kept, not its value. The slot must therefore stay in
    // place until the declaration is read; one inside a vector that grows in between would be
    // written at its old place.
    st.tabAttente.push_back(&pSlot);
  }
}

void* CDumpBuffer::pChargeUtilisationObjet() {
  const u64 n = __nLitAdresse();
  if (n == 0) return nullptr;
  // The lookup creates a missing entry, so a use without a declaration is still noticed by
  // bVerifieResolutionPointeur. No slot is queued here: a caller that gets none is not served
  // later.
  STChargement& st = m_tabChargement[n];
  return st.bDeclare ? st.pNouvelle : nullptr;
}

bool CDumpBuffer::bChargeOffsetObjet(void*& p, void* pBase, unsigned long nTaille) {
  const u64 n = __nLitAdresse();
  if (n < nTaille && (n >> 32) == 0 && pBase != nullptr) {
    p = static_cast<u8*>(pBase) + n;
    return true;
  }
  p = nullptr;
  return false;
}

bool CDumpBuffer::bVerifieResolutionPointeur() const {
  // With no address read the table is empty and the answer is true.
  return std::all_of(m_tabChargement.begin(), m_tabChargement.end(),
                     [](const auto& it) { return it.second.bDeclare; });
}

// ---- The container ------------------------------------------------------------------------------------

void CDumpBuffer::ConstruitConteneur(std::vector<u8>& tab) {
  CVJBufferMark clInfo(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_1, 0, 4096, kMOT_DE_PASSE_DUMP);
  _SerialiseInfo(clInfo);
  clInfo.__CodeBuffer();
  CVJBufferMark clContenu(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_1, 0, 4096, kMOT_DE_PASSE_DUMP);
  if (dwGetSize() > 0) {
    // The content's bytes as they are (this buffer is never coded).
    clContenu.Set(pGetBuffer(), static_cast<unsigned long>(dwGetSize()));
  }
  clContenu.__CodeBuffer();
  CVJBufferMark clEntete(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_1, 0, 256, kMOT_DE_PASSE_DUMP);
  clEntete.DefineFirstCodedByte(kOCTETS_CLAIRS_ENTETE);
  const unsigned int nDebut = s_dwWriteBeginMark(&clEntete);
  clEntete << kMARQUE_DUMP;
  s_WriteEntete(&clEntete, kVERSION_ENTETE, kVERSION_ENTETE);
  // These are the sizes after coding, which is why both parts are coded before the header is
  // written.
  clEntete << static_cast<u32>(clInfo.dwGetSize()) << static_cast<u32>(clContenu.dwGetSize());
  s_WriteEndMark(&clEntete, nDebut);
  clEntete.__CodeBuffer();
  tab.clear();
  AjouteBuffer(tab, clEntete);
  AjouteBuffer(tab, clInfo);
  AjouteBuffer(tab, clContenu);
}

int CDumpBuffer::eSauveFichier(CXFile& clFichier, CXError* pclErreur) {
  try {
    std::vector<u8> tab;
    ConstruitConteneur(tab);
    u32 nEcrit = 0;
    clFichier.xWrite(tab.data(), static_cast<u32>(tab.size()), &nEcrit);
    return 0;
  } catch (const CXError& cl) {
    if (pclErreur != nullptr) pclErreur->Copy(cl);
    return kCHARGE_FICHIER;
  }
}

bool CDumpBuffer::bSauveFichier(const wchar_t* pszChemin, CXError* pclErreur) {
  bPrepareFichierPrive(pszChemin, kMODE_FICHIER_DUMP);
  CVJFile clFichier(kTYPE_FICHIER_DUMP);
  if (!clFichier.bOpen(pszChemin, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_ECRITURE, IXStream::SHARE_AUCUN,
                       IXStream::CREATE_CREE, IXStream::FLAG_AUCUN)) {
    if (pclErreur != nullptr && clFichier.pclGetXError() != nullptr) pclErreur->Copy(clFichier.pclGetXError());
    return false;
  }
  const bool bOk = eSauveFichier(clFichier, pclErreur) == 0;
  clFichier.Close();
  return bOk;
}

void CDumpBuffer::RemplitBufferAudit(CKLBIN& clSortie, int nGenre) {
  std::vector<u8> tabConteneur;
  ConstruitConteneur(tabConteneur);
  // 4 + H + I + D: the container's three parts and their three lengths.
  const u32 nLongueur = static_cast<u32>(tabConteneur.size() - 2 * sizeof(u32));
  std::vector<u8> tab;
  tab.reserve(kTAILLE_ENTETE_AUDIT + tabConteneur.size());
  tab.push_back(static_cast<u8>(kVERSION_AUDIT & 0xFF));
  tab.push_back(static_cast<u8>(kVERSION_AUDIT >> 8));
  tab.push_back(static_cast<u8>(nGenre));
  // The first of the three lengths is counted, the other two are not: parts of 40, 100 and 500
  // bytes make a container of 652 bytes, and 644 is written.
  AjouteU32(tab, nLongueur);
  tab.insert(tab.end(), tabConteneur.begin(), tabConteneur.end());
  clSortie = CKLBIN(tab.data(), static_cast<int>(tab.size()));
}

// Answers success without touching the file, so its position stays where the caller left it.
int CDumpBuffer::__veChargeInfo(CXFile&, unsigned int, CXError*) { return 0; }

int CDumpBuffer::__veChargeDumpVersion1(CVJBuffer&, CXError*) { return kCHARGE_REFUSE; }

int CDumpBuffer::__veChargeDump(CXFile& clFichier, unsigned int nLongueur, CXError* pclErreur) {
  return _s_bChargeBufferCode(clFichier, nLongueur, *this, pclErreur) ? 0 : kCHARGE_INVALIDE;
}

}  // namespace vj
