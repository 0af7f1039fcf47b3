/*
 * Loads a set from its binary record and keeps its other files, child sets and directory. bCharge
 * wraps the bytes in a buffer and hands them to the virtual vbCharge, which fills the element
 * table, then reads the directory, then the other files, whose paths are resolved against that
 * directory. Operations that take flags go down into the child sets when bit 1 is set. The
 * in-library flags run parallel to the other files, index by index, so code that adds or removes a
 * file has to change both lists.
 */
#include "vm/project/CInfoEnsemble.h"

#include <atomic>
#include <chrono>
#include <cwctype>

#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"
#include "util/files/CDiskFile.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/project/FormatProjet.h"
#include "vm/project/SectionProjet.h"

namespace vj {

namespace {

// Atomic, so that one thread may install the function while another looks up a language.
std::atomic<eLANGUE (*)(const wchar_t*)> g_pfnLangueRepertoire{nullptr};

void SansBlancsFinaux(CTString& s) {
  if (s.bEstVide()) return;
  std::wstring w = s.pszGet();
  while (!w.empty() && std::iswspace(static_cast<wint_t>(w.back()))) w.pop_back();
  s = w.c_str();
}

// The zero is compared too, so "ab" and "abc" differ at the third character. Neither pointer may
// be null, and "/" does not equal "\".
bool bEgalSansCasse(const wchar_t* a, const wchar_t* b) {
  for (;; ++a, ++b) {
    if (std::towupper(static_cast<wint_t>(*a)) != std::towupper(static_cast<wint_t>(*b))) return false;
    if (*a == 0) return true;
  }
}

}  // namespace

// The parent is a plain pointer without a reference: a parent already holds its children by
// reference, and one in return would keep both alive for good.
CInfoEnsemble::CInfoEnsemble(CEnsemble* pclOwner, CInfoEnsemble* pclParent)
    : m_pclParent(pclParent), m_pclOwner(pclOwner) {}

CInfoEnsemble::~CInfoEnsemble() { Vide(); }

const wchar_t* CInfoEnsemble::_pszGetMdpExec() { return kMOT_DE_PASSE_PARTIE_EXEC; }

u64 CInfoEnsemble::s_qwGetGUID() {
  // The clock count times 256 gives the starting point, which leaves room for 256 identifiers per
  // clock tick before a run catches up with the start of a later one. A count of 1000 starts at
  // 256000, and the first identifier is 256001. Relaxed order is enough, since callers need
  // distinct values and nothing else is published through the counter.
  static std::atomic<u64> s_qw{static_cast<u64>(std::chrono::system_clock::now().time_since_epoch().count()) << 8};
  return s_qw.fetch_add(1, std::memory_order_relaxed) + 1;
}

// An entry "fr\page" is looked up as "fr"; one without a backslash is passed whole.
eLANGUE CInfoEnsemble::s_eLangueDepuisRepertoire(const wchar_t* pszEntree) {
  auto pfn = g_pfnLangueRepertoire.load();
  if (pfn == nullptr || pszEntree == nullptr) return LANGUE_AUCUNE;
  std::wstring s = pszEntree;
  const auto n = s.find(L'\\');
  if (n != std::wstring::npos) s.resize(n);
  return pfn(s.c_str());
}

void CInfoEnsemble::s_SetLangueDepuisRepertoire(eLANGUE (*pfn)(const wchar_t*)) { g_pfnLangueRepertoire = pfn; }

bool CInfoEnsemble::vbInit(const wchar_t*) {
  m_dwMotStocke = 0;
  return true;
}

void CInfoEnsemble::_vSerialiseRepertoire(CVJBuffer& cl) { cl.SetString(m_sRepertoire.pszGet()); }

void CInfoEnsemble::_vDeserialiseRepertoire(CVJBuffer& cl) { projet::xLitChaine(cl, m_sRepertoire); }

bool CInfoEnsemble::bCharge(const CSimpleBuffer* pcl, CXError* pclErreur) {
  if (pcl == nullptr) return false;
  return bCharge(pcl->pGetData(), static_cast<u32>(pcl->nGetSize()), pclErreur);
}

// A false result leaves the set without elements, children or other files, even those it had
// before the call; the directory is not reset.
bool CInfoEnsemble::bCharge(const void* p, u32 n, CXError* pclErreur) {
  CVJBuffer cl;
  if (n != 0) cl.SetAll(p, n);
  // vbCharge takes offset 0 as the sign of an outermost record, so the cursor must be at the
  // start.
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  if (vbCharge(cl, nullptr, pclErreur, nullptr, 0)) return true;
  // A record read in part is no record: what the read added goes (a nested
  // component that fails is found after the elements were added).
  Vide();
  return false;
}

bool CInfoEnsemble::vbCharge(CVJBuffer& cl, u16* pnVersion, CXError* pclErreur, const wchar_t* pszNom, int) {
  const u64 nDebut = cl.dwGetOffset();
  u16 nV = 0;
  cl >> nV;
  // The first test refuses 512 (0x200) and above: 511 is 0x1FF, whose high byte is still 1.
  if ((nV >> 8) > 1 || nV < kVERSION_ENSEMBLE_MIN) {
    if (pclErreur != nullptr) {
      pclErreur->AddUserMessage(&gstMyModuleInfo0, kMSG_VERSION_ENSEMBLE, pszNom != nullptr ? pszNom : L"");
      pclErreur->SetErrorLevel(CXError::ERRORLEVEL_3);
    }
    if (pnVersion != nullptr) *pnVersion = nV;
    return false;
  }
  // These older versions count as a success although no element is read; the caller can tell them
  // by *pnVersion.
  if (nV < kVERSION_ENSEMBLE_CODE) {
    if (pnVersion != nullptr) *pnVersion = nV;
    return true;
  }
  // A record at the buffer's start carries the coded part; one nested in
  // another (an internal component in the project's record) sits in bytes
  // already decoded, where these settings change nothing.
  if (nDebut == 0) {
    cl.DefineFirstCodedByte(kPREMIER_OCTET_CODE);
    cl.ChangeCryptMethod(CVJBuffer::BUFFER_CRYPT_HOMEMADE, true);
    cl.ChangePassword(_pszGetMdpExec());
    cl.ChangePackMethod(CVJBuffer::BUFFER_PACK_1, true);
  }
  u16 nV2 = 0;
  cl >> nV2;
  // The second version is only reported to the caller; the choice further down still depends on
  // nV.
  if (pnVersion != nullptr) *pnVersion = nV2;
  m_bCharge = 0;
  const u32 nElements = projet::xLitU32(cl);
  for (u32 i = 0; i < nElements; ++i) {
    const unsigned int nFin = projet::xDebutSection(cl);
    // Virtual, so a derived set chooses the element class and with it how much of each record
    // vbCharge reads.
    CInfoElementEnsemble* pcl = _pclNewElement();
    // A new element has a count of 0. This reference keeps it alive while it is read; the release
    // below destroys it unless a table has taken its own, which is how elements without a logical
    // name disappear.
    pcl->dwAddRef();
    try {
      CTString sNom;
      projet::xLitChaine(cl, sNom);
      pcl->SetNomLogique(sNom.pszGet());
      pcl->vbCharge(cl, nullptr);
    } catch (...) {
      pcl->dwRelease();
      throw;
    }
    if (!pcl->m_sNomLogique.bEstVide()) m_clTable.Ajoute(pcl);
    pcl->dwRelease();
    projet::FinSection(cl, nFin);
  }
  // Must come before the other files, since DerelativiseFichierEnsemble resolves them against this
  // directory.
  _vDeserialiseRepertoire(cl);
  m_dwMotStocke = projet::xLitU32(cl);
  if (nV >= kVERSION_ENSEMBLE_AUTRES) {
    const unsigned int nFin = projet::xDebutSection(cl);
    const u32 nAutres = projet::xLitU32(cl);
    for (u32 i = 0; i < nAutres; ++i) {
      const unsigned int nFinAutre = projet::xDebutSection(cl);
      CTString s;
      projet::xLitChaine(cl, s);
      const u32 nDrapeau = projet::xLitU32(cl);
      DerelativiseFichierEnsemble(s);
      m_tabAutre.push_back(s);
      // Only the low byte is kept: 0x101 gives 1, and 0x100 gives 0. Any value other than 0 counts
      // as in the library.
      m_tabAutreDansBibli.push_back(static_cast<signed char>(nDrapeau & 0xFF));
      projet::FinSection(cl, nFinAutre);
    }
    projet::FinSection(cl, nFin);
  }
  return true;
}

// ---- Children

void CInfoEnsemble::AjouteInfoEnsemble(CInfoEnsemble* pcl) {
  if (pcl == nullptr) return;
  // The child's own parent pointer is not set here; it comes from its constructor.
  pcl->dwAddRef();
  m_tabFils.push_back(pcl);
}

void CInfoEnsemble::SupprimeInfoEnsemble(CInfoEnsemble* pcl) {
  for (auto it = m_tabFils.begin(); it != m_tabFils.end(); ++it) {
    if (*it == pcl) {
      // Taken out before the release, which may destroy the child, so the list never holds a dead
      // pointer. A child added twice loses one entry and one reference per call.
      m_tabFils.erase(it);
      pcl->dwRelease();
      return;
    }
  }
}

void CInfoEnsemble::__LibereTabInfoEnsembleFils() {
  std::vector<CInfoEnsemble*> tab;
  // The list is emptied first, so code that runs while a child is destroyed finds no half-released
  // list.
  tab.swap(m_tabFils);
  for (CInfoEnsemble* pcl : tab) pcl->dwRelease();
}

void CInfoEnsemble::Vide() {
  m_clTable.Vide();
  __LibereTabInfoEnsembleFils();
  m_tabAutre.clear();
  m_tabAutreDansBibli.clear();
}

// ---- Other files

void CInfoEnsemble::AjouteAutre(const wchar_t* pszChemin) {
  // Flag 1 extends the search to the child sets: a path that one of them lists already is not
  // added here either.
  if (pszChemin == nullptr || bRechercheAutre(pszChemin, 1)) return;
  m_tabAutre.emplace_back(pszChemin);
  m_tabAutreDansBibli.push_back(1);
}

void CInfoEnsemble::SupprimeAutre(const wchar_t* pszChemin) {
  if (pszChemin == nullptr) return;
  for (std::size_t i = 0; i < m_tabAutre.size(); ++i) {
    if (bEgalSansCasse(m_tabAutre[i].pszGet(), pszChemin)) {
      m_tabAutre.erase(m_tabAutre.begin() + static_cast<long>(i));
      // Removing the flag at the same index keeps the flags of the later files in line with their
      // paths.
      if (i < m_tabAutreDansBibli.size()) m_tabAutreDansBibli.erase(m_tabAutreDansBibli.begin() + static_cast<long>(i));
      return;
    }
  }
}

void CInfoEnsemble::RenommeAutre(int nIndice, const wchar_t* pszChemin) {
  if (nIndice >= 0 && static_cast<std::size_t>(nIndice) < m_tabAutre.size()) m_tabAutre[nIndice] = pszChemin;
}

void CInfoEnsemble::GetListeAutre(ListeNoms* pListe, int nFlags) const {
  // The caller gets pointers into this set's strings, not copies; they last only until the list or
  // the path changes.
  for (const CTString& s : m_tabAutre) pListe->push_back(s.pszGet());
  if ((nFlags & 1) != 0) {
    for (const CInfoEnsemble* pcl : m_tabFils) pcl->GetListeAutre(pListe, nFlags);
  }
}

bool CInfoEnsemble::bRechercheAutre(const wchar_t* pszChemin, int nFlags, CInfoEnsemble** ppTrouve) {
  if (pszChemin == nullptr) return false;
  for (const CTString& s : m_tabAutre) {
    if (bEgalSansCasse(s.pszGet(), pszChemin)) {
      if (ppTrouve != nullptr) *ppTrouve = this;
      return true;
    }
  }
  if ((nFlags & 1) != 0) {
    for (CInfoEnsemble* pcl : m_tabFils) {
      if (pcl->bRechercheAutre(pszChemin, nFlags, ppTrouve)) {
        if (ppTrouve != nullptr) *ppTrouve = pcl;
        return true;
      }
    }
  }
  return false;
}

CInfoEnsemble* CInfoEnsemble::pclRechercheInfoEnsembleAutre(const wchar_t* pszChemin, int nFlags) {
  CInfoEnsemble* pcl = nullptr;
  return bRechercheAutre(pszChemin, nFlags, &pcl) ? pcl : nullptr;
}

void CInfoEnsemble::SetElementAutreDansBibli(const wchar_t* pszChemin, bool b) {
  for (std::size_t i = 0; i < m_tabAutre.size() && i < m_tabAutreDansBibli.size(); ++i) {
    if (bEgalSansCasse(m_tabAutre[i].pszGet(), pszChemin)) m_tabAutreDansBibli[i] = b ? 1 : 0;
  }
}

// Looks in this set alone. An unlisted path gives false, just like a listed one whose flag is 0.
bool CInfoEnsemble::bElementAutreDansBibli(const wchar_t* pszChemin) const {
  for (std::size_t i = 0; i < m_tabAutre.size() && i < m_tabAutreDansBibli.size(); ++i) {
    if (bEgalSansCasse(m_tabAutre[i].pszGet(), pszChemin)) return m_tabAutreDansBibli[i] != 0;
  }
  return false;
}

int CInfoEnsemble::nNbAutre(int nFlags) const {
  int n = static_cast<int>(m_tabAutre.size());
  if ((nFlags & 1) != 0) {
    // With 2 files here and 3 in one child, flag 1 gives 5. A path listed in both sets counts
    // twice.
    for (const CInfoEnsemble* pcl : m_tabFils) n += pcl->nNbAutre(nFlags);
  }
  return n;
}

// ---- Paths

void CInfoEnsemble::RelativiseFichierEnsemble(CTString& s) const {
  SansBlancsFinaux(s);
  wchar_t sz[kTAILLE_CHEMIN] = {};
  if (CDiskFile::bPathRelativePathTo(sz, s.pszGet(), m_sRepertoire.pszGet(), 1)) s = sz;
}

void CInfoEnsemble::DerelativiseFichierEnsemble(CTString& s) const {
  SansBlancsFinaux(s);
  wchar_t sz[kTAILLE_CHEMIN] = {};
  if (CDiskFile::bRelativeToFullPath(sz, s.pszGet(), m_sRepertoire.pszGet(), 0)) s = sz;
}

void CInfoEnsemble::RelativiseFichierEnsemble(CXYString<wchar_t>& s) const {
  CTString cl(s.pszGet() != nullptr ? s.pszGet() : L"");
  RelativiseFichierEnsemble(cl);
  s = CXYString<wchar_t>(cl.pszGet());
}

void CInfoEnsemble::DerelativiseFichierEnsemble(CXYString<wchar_t>& s) const {
  CTString cl(s.pszGet() != nullptr ? s.pszGet() : L"");
  DerelativiseFichierEnsemble(cl);
  s = CXYString<wchar_t>(cl.pszGet());
}

namespace {

// The converted path back into a caller's buffer of kTAILLE_CHEMIN characters.
void CopieChemin(wchar_t* psz, const CTString& s) {
  // wcsncpy pads with zeros up to the given length, so even for a short path the caller's buffer
  // must really have kTAILLE_CHEMIN characters. A longer path is cut at 260.
  std::wcsncpy(psz, s.pszGet(), CInfoEnsemble::kTAILLE_CHEMIN - 1);
  psz[CInfoEnsemble::kTAILLE_CHEMIN - 1] = 0;
}

}  // namespace

void CInfoEnsemble::RelativiseFichierEnsemble(wchar_t* psz) const {
  if (psz == nullptr) return;
  CTString s(psz);
  RelativiseFichierEnsemble(s);
  CopieChemin(psz, s);
}

void CInfoEnsemble::DerelativiseFichierEnsemble(wchar_t* psz) const {
  if (psz == nullptr) return;
  CTString s(psz);
  DerelativiseFichierEnsemble(s);
  CopieChemin(psz, s);
}

// Carries a path from the previous directory to the current one by making it relative to the
// first, then absolute against the second: from /p/a to /q/b, /p/a/x becomes x, then /q/b/x. Both
// directory members must be set beforehand.
bool CInfoEnsemble::__bAdapteNomPhysique(CTString& s) const {
  SansBlancsFinaux(s);
  wchar_t sz[kTAILLE_CHEMIN] = {};
  if (CDiskFile::bPathRelativePathTo(sz, s.pszGet(), m_sRepertoirePrecedent.pszGet(), 1)) s = sz;
  // Tested while the path is still relative: a leading "../" means that the file lay outside the
  // previous directory.
  const bool bRemonte = std::wcsncmp(s.pszGet(), L"../", 3) == 0;
  SansBlancsFinaux(s);
  wchar_t sz2[kTAILLE_CHEMIN] = {};
  if (CDiskFile::bRelativeToFullPath(sz2, s.pszGet(), m_sRepertoire.pszGet(), 0)) s = sz2;
  return bRemonte;
}

void CInfoEnsemble::SetRepertoireEnsemble(const wchar_t* pszRepertoire, bool bAdapte) {
  // Saved before the new value is stored, because __bAdapteNomPhysique needs both directories.
  m_sRepertoirePrecedent = m_sRepertoire;
  CTString s = pszRepertoire;
  SansBlancsFinaux(s);
  std::wstring w = s.pszGet();
  while (w.size() > 1 && (w.back() == L'/' || w.back() == L'\\')) w.pop_back();
  m_sRepertoire = w.c_str();
  if (!bAdapte) return;
  auto adapte = [this](CTString& sChemin) {
    CTString sAncien = sChemin;
    CTString sNouveau = sChemin;
    const bool bRemonte = __bAdapteNomPhysique(sNouveau);
    // A file from outside the old directory may not have moved with the set. If it is missing at
    // the new place and present at the old one, its path stays as it was.
    if (bRemonte && !CDiskFile::bExist(sNouveau.pszGet()) && CDiskFile::bExist(sAncien.pszGet())) return false;
    sChemin = sNouveau;
    return true;
  };
  {
    // The loop runs over a copy because ChangeNomPhysique alters the table on the way. Each
    // element in it carries a reference, given back at the end of its turn even when it is
    // skipped.
    std::vector<CInfoElementEnsemble*> tab = m_clTable.tabCopieOrdre();
    std::lock_guard<std::recursive_mutex> v(m_clTable.clMutex());
    for (CInfoElementEnsemble* pcl : tab) {
      if (!pcl->m_sNomPhysique.bEstVide() && !pcl->m_bHorsEnsemble) {
        // The new path is worked out on a copy: the element's own name changes through the table,
        // which must move its physical entry along with it.
        CTString sChemin = pcl->m_sNomPhysique;
        // The element itself: by its name, the newer of two elements whose
        // names differ only in case would take the older one's path.
        if (adapte(sChemin)) m_clTable.ChangeNomPhysique(pcl, sChemin.pszGet());
      }
      pcl->dwRelease();
    }
    for (CTString& sAutre : m_tabAutre) adapte(sAutre);
  }
  _vSetRepertoireEnsemble();
}

void CInfoEnsemble::_vSetRepertoireEnsemble() {
  for (CTString& sAutre : m_tabAutre) {
    CTString sNouveau = sAutre;
    __bAdapteNomPhysique(sNouveau);
    sAutre = sNouveau;
  }
}

}  // namespace vj
