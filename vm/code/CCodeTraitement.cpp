/*
 * Turns a treatment's compiled code, one memory area whose header gives the offsets of its
 * sections, into what a call needs: instructions, variable descriptions, return type, call table
 * and internal procedures. bInit checks the header, then __bInit locates the sections, resolves
 * the strings in place and reads the descriptors, in that order because names are read through
 * resolved cells. Offsets found in the code are tested against its size with bDansCode, and a bad
 * one makes initialisation fail. Debug information and internal procedures are read on first
 * demand under the general section. An internal procedure runs inside its owner's memory, so the
 * owner alone frees it.
 */
#include "vm/code/CCodeTraitement.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "util/errors/CXError.h"
#include "util/strings/StringMap.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CPlanDeclaration.h"
#include "vm/Source/CPlanLeger.h"
#include "vm/Source/TabInst.h"
#include "vm/code/FormatCode.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CElementExecution.h"
#include "vm/context/CGestRessourceML.h"
#include "vm/context/CGetRessource.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/CAttributCommun.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CompteMT.h"
#include "vm/variables/CVariable.h"
#include "util/strings/CodePages.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

using namespace formatcode;

namespace {

constexpr unsigned int kATTRIBUT_SECTION = 36;
constexpr u32 kTAILLE_ENTREE_PROCEDURE_MIN = 24;
constexpr u16 kTYPE_PARAM = 50;

// Copies the bytes instead of casting the pointer, because a field may lie at any address: a
// string entry with an odd number of bytes shifts everything that follows it in the section.
u16 wLit16(const u8* p) {
  u16 w;
  std::memcpy(&w, p, 2);
  return w;
}
u32 nLit32(const u8* p) {
  u32 n;
  std::memcpy(&n, p, 4);
  return n;
}
u64 qwLit64(const u8* p) {
  u64 n;
  std::memcpy(&n, p, 8);
  return n;
}

// The length is compared with what remains after nOffset, so that no sum can wrap around. With
// nTaille 100, offset 96 and length 4 pass, 97 and 4 fail, and 100 with length 0 passes: an empty
// range at the very end is admitted, so a caller must not read there.
bool bDansCode(u64 nOffset, u64 nLongueur, u32 nTaille) { return nOffset <= nTaille && nLongueur <= nTaille - nOffset; }

// The largest value a variable of compiled code may have: the largest zone
// a frame lays out.
constexpr u64 kTAILLE_VALEUR_MAX = 0x4000000;

// Whether a variable's type gives a size a frame can hold: the types whose
// length the code gives (fixed texts and buffers) keep it under the
// largest value, so that their size does not wrap around, and no size is
// negative or larger.
bool bTailleValeurAdmise(const CTypeCommun& clType, int nTaille) {
  switch (clType.nGetTypeBase()) {
    case 16: case 19: case 21: case 22: case 23: case 28:
      // Tested on the length itself, because nTaille may already have wrapped to a small plausible
      // number. Below 0x1000000 units, even 4 bytes a unit stay under the 0x4000000 limit.
      if (clType.dwGetExtra() >= kTAILLE_VALEUR_MAX / 4) return false;
      break;
    default:
      break;
  }
  return nTaille >= 0 && static_cast<u64>(nTaille) <= kTAILLE_VALEUR_MAX;
}

bool bAttributSection(const CListeAttributCommun* pcl) {
  return pcl != nullptr &&
         pcl->pclCherche(static_cast<IAttributExtension::ETypeAttribut>(kATTRIBUT_SECTION)) != nullptr;
}

}  // namespace

// The first identity given is 1, so 0 is not one of them. Relaxed order is enough, since only the
// uniqueness of the number counts and no other data is published through it.
u64 CCodeTraitement::s_nNouvelleIdentite() noexcept {
  static std::atomic<u64> s_nDerniere{0};
  return s_nDerniere.fetch_add(1, std::memory_order_relaxed) + 1;
}

CCodeTraitement::CCodeTraitement(u64 qwIdObjet, u32 dwIdCode)
    : m_qwIdObjet(qwIdObjet), m_dwIdCode(dwIdCode), m_qwIdObjetDebug(qwIdObjet), m_dwIdCodeDebug(dwIdCode) {}

CCodeTraitement::~CCodeTraitement() {
  CCodeExec::s_DetruitFramesLibres(this);
  for (CCodeInfo* pcl : m_tabProcedureInterne) {
    // An entry stays null until its procedure is first asked for.
    if (pcl == nullptr) continue;
    // The internal procedure's code belongs to this treatment's code.
    if (CCodeTraitement* pclInterne = pcl->pclGetTraitement()) pclInterne->m_bCodeProprietaire = false;
    delete pcl;
  }
  __LibereDescriptions();
  if (m_bCodeProprietaire) std::free(m_pbyEntete);
}

// Falls back on the project's element when no description is linked, and gives null when there is
// no main machine either; callers have to test the result.
CElementExecution* CCodeTraitement::clGetElementExecution() const {
  if (m_pclDescription != nullptr) return m_pclDescription->m_pclElement;
  return gpclMainVM != nullptr ? gpclMainVM->pclGetElementVMProjet() : nullptr;
}

bool CCodeTraitement::bGetRessource(CGetRessource& clRecepteur, int nNumero, bool, eLANGUE eLangue,
                                    CXError* pclErreur) {
  // The manager is looked up at the first request and kept. A lookup that finds none is not
  // remembered, so the next request tries again; meanwhile the receiver gives the answer through
  // vbSansGestionnaire.
  if (m_pclGestRessource == nullptr) {
    CElementExecution* pclElement = clGetElementExecution();
    CContexteExecution* pclContexte = pclElement != nullptr ? pclElement->m_pclContexte : nullptr;
    if (pclContexte != nullptr) m_pclGestRessource = pclContexte->pclGetGestRessourceML(m_qwIdRessource, nullptr);
  }
  if (m_pclGestRessource == nullptr) return clRecepteur.vbSansGestionnaire();
  return m_pclGestRessource->bGetRessource(clRecepteur, nNumero, 1, eLangue, pclErreur);
}

u32 CCodeTraitement::dwGetTypeCode() const {
  // 0 without a description (not the default element's kind).
  CElementExecution* pcl = m_pclDescription != nullptr ? m_pclDescription->m_pclElement : nullptr;
  return pcl != nullptr ? pcl->m_dwTypeCode : 0;
}

// ---- Reading the code.

bool CCodeTraitement::__bLitU16(u32 nOffset, u16& n) const {
  if (!bDansCode(nOffset, 2, m_nTaille)) return false;
  n = wLit16(m_pbyEntete + nOffset);
  return true;
}

bool CCodeTraitement::__bLitU32(u32 nOffset, u32& n) const {
  if (!bDansCode(nOffset, 4, m_nTaille)) return false;
  n = nLit32(m_pbyEntete + nOffset);
  return true;
}

bool CCodeTraitement::__bLitU64(u32 nOffset, u64& n) const {
  if (!bDansCode(nOffset, 8, m_nTaille)) return false;
  n = qwLit64(m_pbyEntete + nOffset);
  return true;
}

// A null result has two meanings, told apart by bErreur. Offset 0 is an absent section and leaves
// bErreur alone; an unreadable offset or a wrong marker sets it. It is not cleared here, so a
// caller can look for several sections and test once. The pointer returned is that of the 2-byte
// marker, the content coming after it.
u8* CCodeTraitement::__pbySection(u32 nOffsetChamp, u16 wMarque, bool& bErreur) const {
  u32 nOffset = 0;
  u16 w = 0;
  if (!__bLitU32(nOffsetChamp, nOffset)) {
    bErreur = true;
    return nullptr;
  }
  if (nOffset == 0) return nullptr;
  if (!__bLitU16(nOffset, w) || w != wMarque) {
    bErreur = true;
    return nullptr;
  }
  return m_pbyEntete + nOffset;
}

const void* CCodeTraitement::pvGetCellule(const u8* pbyCellule) const {
  // A cell read lately (a call by name in a loop reads its name again).
  const void* pvRecent = nullptr;
  if (bTexteCelluleRecente(pbyCellule, true, &pvRecent)) return pvRecent;
  if (pbyCellule < m_pbyEntete || pbyCellule > m_pbyEntete + m_nTaille ||
      static_cast<u32>(m_pbyEntete + m_nTaille - pbyCellule) < nTailleCellule()) {
    return nullptr;
  }
  // Only what the loader wrote into the cell, and only a wide text (every
  // reader takes it as one): the bytes of a cell that no chain reached are
  // not an address, and an 8-bit text is read by bGetTexteCellule alone.
  const auto nOffset = static_cast<u32>(pbyCellule - m_pbyEntete);
  auto it = std::lower_bound(m_tabCellule.begin(), m_tabCellule.end(), nOffset,
                             [](const STChaineResolue& a, u32 n) { return a.nOffsetCellule < n; });
  if (it == m_tabCellule.end() || it->nOffsetCellule != nOffset || !it->bLarge) return nullptr;
  // Keeps the position in m_tabCellule, not the text, so that the next read of this cell can do
  // without the binary search.
  m_tabTexteRecent[nPlaceTexteRecent(pbyCellule)].store(static_cast<u32>(it - m_tabCellule.begin()),
                                                       std::memory_order_relaxed);
  return it->pv;
}

bool CCodeTraitement::bGetTexteCellule(const u8* pbyCellule, const void** ppv, bool* pbLarge, bool* pbVide) const {
  *ppv = nullptr;
  *pbLarge = false;
  *pbVide = false;
  // Beyond a pure range test, a whole cell must remain before the end of the code, since the cell
  // may be read below.
  if (pbyCellule < m_pbyEntete || pbyCellule > m_pbyEntete + m_nTaille ||
      static_cast<u32>(m_pbyEntete + m_nTaille - pbyCellule) < nTailleCellule()) {
    return false;
  }
  const auto nOffset = static_cast<u32>(pbyCellule - m_pbyEntete);
  auto it = std::lower_bound(m_tabCellule.begin(), m_tabCellule.end(), nOffset,
                             [](const STChaineResolue& a, u32 n) { return a.nOffsetCellule < n; });
  if (it == m_tabCellule.end() || it->nOffsetCellule != nOffset) {
    *pbVide = (m_bAncienFormat ? static_cast<u64>(nLit32(pbyCellule)) : qwLit64(pbyCellule)) == 0;
    // False with *pbVide set is a cell that belongs to no string and holds zero. False with it
    // unset is a cell outside the code, or one with a value that no string accounts for.
    return false;
  }
  m_tabTexteRecent[nPlaceTexteRecent(pbyCellule)].store(static_cast<u32>(it - m_tabCellule.begin()),
                                                       std::memory_order_relaxed);
  *ppv = it->pv;
  *pbLarge = it->bLarge;
  return true;
}

// Writes the address itself in the 8-byte layout. In the old one, the third address stored puts 3
// in its cell: numbering from 1 keeps 0 as the mark of an empty cell.
void CCodeTraitement::__EcritCellule(u8* pby, const void* pv) {
  if (!m_bAncienFormat) {
    const u64 q = reinterpret_cast<std::uintptr_t>(pv);
    std::memcpy(pby, &q, 8);
    return;
  }
  // The old layout's 4-byte cells cannot hold an address: they receive the
  // index (plus one) of the address in the treatment's table.
  m_tabAdresse.push_back(pv);
  const u32 n = static_cast<u32>(m_tabAdresse.size());
  std::memcpy(pby, &n, 4);
}

// Gives one string to all the cells that use it. nLien is the offset of the first cell, and each
// cell holds the offset of the next, 0 ending the chain. With nLien 200, cell 200 holding 320 and
// cell 320 holding 0, both cells receive pv and m_tabCellule gains the entries 200 and 320. A
// string with nLien 0 has no user and succeeds at once.
bool CCodeTraitement::__bResoutChaine(u32 nLien, const void* pv, bool bLarge) {
  const u32 nCellule = nTailleCellule();
  // A chain visits each cell at most once: a longer one loops.
  u32 nReste = m_nTaille / nCellule + 1;
  // Kept in 64 bits so that a link too large for 32 fails the range test instead of being cut down
  // to a plausible offset.
  u64 nPlace = nLien;
  while (nPlace != 0) {
    if (nReste-- == 0 || !bDansCode(nPlace, nCellule, m_nTaille)) return false;
    u8* pby = m_pbyEntete + nPlace;
    // Read before __EcritCellule, which overwrites the link with the text's address or index.
    const u64 nSuivante = m_bAncienFormat ? nLit32(pby) : qwLit64(pby);
    __EcritCellule(pby, pv);
    const STChaineResolue st{static_cast<u32>(nPlace), bLarge, pv};
    // The table is kept sorted while it fills, because its readers search it with lower_bound. A
    // cell that is already there has its entry replaced, so offsets stay unique.
    auto it = std::lower_bound(m_tabCellule.begin(), m_tabCellule.end(), st.nOffsetCellule,
                               [](const STChaineResolue& a, u32 n) { return a.nOffsetCellule < n; });
    if (it != m_tabCellule.end() && it->nOffsetCellule == st.nOffsetCellule) {
      *it = st;
    } else {
      m_tabCellule.insert(it, st);
    }
    nPlace = nSuivante;
  }
  return true;
}

bool CCodeTraitement::__bResoutChaines() {
  // Offset 0 means that the code has no strings. Otherwise success comes only at the end mark: a
  // section that reaches nFin without one is refused. Cells already rewritten are not restored on
  // failure, so the code cannot be resolved again from the same bytes.
  if (m_nOffsetChaine == 0) return true;
  // The entries lie between the section's marker and the string-end marker.
  if (m_nOffsetFinChaine < m_nOffsetChaine) return false;
  u32 nCurseur = m_nOffsetChaine + 2;
  const u32 nFin = m_nOffsetFinChaine;
  while (true) {
    if (m_nVersionCode < kVERSION_CODE_CHAINE_32) {
      if (!bDansCode(nCurseur, 2, nFin)) return false;
      const u16 n = wLit16(m_pbyEntete + nCurseur);
      if (n == kFIN_CHAINES_16) return true;
      // An entry is a 2-byte length, a 4-byte chain link and n bytes of text without padding: with
      // n = 5 the next entry starts 11 bytes further on.
      if (!bDansCode(nCurseur, 6ull + n, nFin)) return false;
      const u32 nLien = nLit32(m_pbyEntete + nCurseur + 2);
      const u8* pbyTexte = m_pbyEntete + nCurseur + 6;
      if (m_nVersionCode < kVERSION_CODE_CHAINE_UTF16) {
        auto psz = std::make_unique<wchar_t[]>(n + 1u);
        for (u32 i = 0; i < n; ++i) {
          wchar_t c = 0;
          // Converted byte by byte, so that the wide text has exactly n characters and fits its n
          // + 1 places; a byte that gives nothing leaves a 0.
          MultiByteToWideChar(1252, 0, reinterpret_cast<const char*>(pbyTexte + i), 1, &c, 1);
          psz[i] = c;
        }
        psz[n] = 0;
        if (!__bResoutChaine(nLien, psz.get(), true)) return false;
        // The move hands over the same allocation, so the address already written into the cells
        // stays good for as long as m_tabChaineLarge holds it.
        m_tabChaineLarge.push_back(std::move(psz));
      } else if ((n & 0xFFFE) != 0 && wLit16(pbyTexte + ((n & 0xFFFE) - 2)) == 0) {
        // These entries do not state their form: a text counts as UTF-16 when the last two bytes
        // of its even length are zero, and as 8-bit otherwise. With n = 6, bytes 4 and 5 must be
        // zero; nUnites is then 3, that terminator included.
        const u32 nUnites = n / 2;
        auto psz = std::make_unique<wchar_t[]>(nUnites + 1u);
        for (u32 i = 0; i < nUnites; ++i) psz[i] = wLit16(pbyTexte + 2 * i);
        psz[nUnites] = 0;
        if (!__bResoutChaine(nLien, psz.get(), true)) return false;
        m_tabChaineLarge.push_back(std::move(psz));
      } else {
        // An 8-bit text is not copied: its cells designate the code area itself, which therefore
        // has to outlive their use.
        if (!__bResoutChaine(nLien, pbyTexte, false)) return false;
      }
      nCurseur += 6u + n;
    } else {
      if (!bDansCode(nCurseur, 4, nFin)) return false;
      const u32 h = nLit32(m_pbyEntete + nCurseur);
      if (h == kFIN_CHAINES_32) return true;
      const u32 nLongueur = h & kMASQUE_LONGUEUR_CHAINE;
      // Texts are padded to 4 bytes: a length of 5 gives a step of 8 + 8 = 16. The test below
      // covers the text alone; the padding is tested before the cursor moves. In 64 bits, neither
      // sum can wrap.
      const u64 nPas = 8ull + ((nLongueur + 3ull) & ~3ull);
      if (!bDansCode(nCurseur, 8ull + nLongueur, nFin)) return false;
      const u32 nLien = nLit32(m_pbyEntete + nCurseur + 4);
      const u8* pbyTexte = m_pbyEntete + nCurseur + 8;
      if ((h & kCHAINE_UTF16) != 0) {
        // The count comes from bits 1 to 23 of the header word, so a value of 10 there gives 5
        // units. It is checked against nLongueur because the two are extracted with different
        // masks and the copy must stay inside the entry.
        const u32 nUnites = (h >> 1) & 0x7FFFFF;
        if (2ull * nUnites > nLongueur) return false;
        auto psz = std::make_unique<wchar_t[]>(nUnites + 1u);
        for (u32 i = 0; i < nUnites; ++i) psz[i] = wLit16(pbyTexte + 2 * i);
        psz[nUnites] = 0;
        if (!__bResoutChaine(nLien, psz.get(), true)) return false;
        m_tabChaineLarge.push_back(std::move(psz));
      } else {
        if (!__bResoutChaine(nLien, pbyTexte, false)) return false;
      }
      if (nCurseur + nPas > nFin) return false;
      nCurseur += static_cast<u32>(nPas);
    }
  }
}

bool CCodeTraitement::bGetReferenceDirecte(int i, u32 nMots, STReferenceDirecte& st, CXError* pclErreur) const {
  st = STReferenceDirecte();
  const u32 nCellule = nTailleCellule();
  const bool bForme = nMots == kMOTS_REFERENCE_DIRECTE || (nMots == kMOTS_REFERENCE_DIRECTE_C10 && nCellule == 4);
  const u64 nEntree = u64{nMots} * 4;
  // Computed in 64 bits so that no product wraps. A negative i is replaced by 0 only to keep this
  // expression defined; the test below still refuses it, and st is then left at its defaults.
  const u64 nOffset = u64{m_nOffsetCacheDirect} + kTAILLE_INTRO_CACHE + nEntree * static_cast<u64>(i < 0 ? 0 : i);
  if (!bForme || i < 0 || i >= m_nNbCacheDirect || m_nOffsetCacheDirect == 0 ||
      nOffset + nEntree > m_nTaille) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    return false;
  }
  const u8* pby = m_pbyEntete + nOffset;
  st.nGenre = nLit32(pby);
  // The operands: the second word for the first, the fourth (or third) for
  // the second.
  const u32 tabPlace[2] = {4, nMots == kMOTS_REFERENCE_DIRECTE ? 12u : 8u};
  for (int k = 0; k < 2; ++k) {
    const u32 nPlace = static_cast<u32>(nOffset) + tabPlace[k];
    st.tabIndice[k] = nLit32(m_pbyEntete + nPlace);
    const wchar_t* psz = nullptr;
    // A cell that is no wide string of the code names nothing.
    if (__bLitNom(nPlace, psz)) st.tabNom[k] = psz;
  }
  return true;
}

// True with a null psz is an empty cell, which callers have to allow for. False is a cell outside
// the code, an 8-bit text, or a value that no string accounts for. It works only after
// __bResoutChaines: before that a cell holds a chain link and is absent from m_tabCellule.
bool CCodeTraitement::__bLitNom(u32 nOffset, const wchar_t*& psz) const {
  psz = nullptr;
  const u32 nCellule = nTailleCellule();
  if (!bDansCode(nOffset, nCellule, m_nTaille)) return false;
  const u64 q = m_bAncienFormat ? nLit32(m_pbyEntete + nOffset) : qwLit64(m_pbyEntete + nOffset);
  auto it = std::lower_bound(m_tabCellule.begin(), m_tabCellule.end(), nOffset,
                             [](const STChaineResolue& a, u32 n) { return a.nOffsetCellule < n; });
  if (it == m_tabCellule.end() || it->nOffsetCellule != nOffset) return q == 0;  // an empty cell
  if (!it->bLarge) return false;
  psz = static_cast<const wchar_t*>(it->pv);
  return true;
}

// ---- Initialisation.

bool CCodeTraitement::__bRefuse(CXError* pclErreur) {
  // The result is false with or without an error object, so that a caller can report and fail in
  // one statement.
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    pclErreur->AddDebugMessageNoFormat(L"Le module n'a pas le bon format");
    if (m_pclDescription != nullptr) {
      pclErreur->AddDebugMessagePrintf(L"Traitement : %s.%s (%08x)", m_pclDescription->m_clNomParent.pszGet() != nullptr
                                                                           ? m_pclDescription->m_clNomParent.pszGet()
                                                                           : L"",
                                       m_pclDescription->m_clNom.pszGet() != nullptr ? m_pclDescription->m_clNom.pszGet()
                                                                                     : L"",
                                       m_pclDescription->m_dwIdCode);
    }
  }
  return false;
}

const CPlanDeclaration* CCodeTraitement::__pclCreePlanDeclaration() {
  CPlanDeclaration* pcl = CPlanDeclaration::s_pclCree(*this);
  if (pcl == nullptr) {
    m_bSansPlanDeclaration.store(true, std::memory_order_relaxed);
    return nullptr;
  }
  // Two first calls on two threads: one plan is kept.
  CPlanDeclaration* pclAttendu = nullptr;
  // The thread that loses gets the winner's plan in pclAttendu, since a failed exchange writes the
  // current value there. It deletes its own plan, which no other thread has seen.
  if (!m_pclPlanDeclaration.compare_exchange_strong(pclAttendu, pcl, std::memory_order_acq_rel)) {
    delete pcl;
    return pclAttendu;
  }
  return pcl;
}

// Called before the table of locals is emptied, in __nSetCode as in __LibereDescriptions, so that
// no plan outlasts the descriptions it was made from. The plan is deleted at once: nothing may
// still be using a pointer to it.
void CCodeTraitement::__OubliePlanDeclaration() {
  delete m_pclPlanDeclaration.exchange(nullptr, std::memory_order_acq_rel);
  m_bSansPlanDeclaration.store(false, std::memory_order_relaxed);
  // (The light road's decision read the same descriptions and code.)
  delete m_pclPlanLeger;
  m_pclPlanLeger = nullptr;
  m_nRefusLeger = 0;
}

void CCodeTraitement::SetPlanLeger(std::unique_ptr<CPlanLeger> pcl) {
  delete m_pclPlanLeger;
  m_pclPlanLeger = pcl.release();
  // 0 stands both for no plan and for an eligible one; only a plan that exists and is not eligible
  // records a refusal, with its kinds.
  m_nRefusLeger =
      m_pclPlanLeger != nullptr && !m_pclPlanLeger->bEligible() ? kREFUS_LEGER | m_pclPlanLeger->nGetGenres() : 0;
}

void CCodeTraitement::__LibereDescriptions() {
  __OubliePlanDeclaration();
  m_tabParametre.clear();
  m_tabLocale.clear();
  m_tabGlobale.clear();
}

bool CCodeTraitement::bInit(u8* pbyEntete, u32 nTaille, EInitCode eMode, const CCompatAnsiUnicode& clCompat,
                            CXError* pclErreur) {
  // Renewed at each call, so that new contents in the same treatment can be told from the previous
  // ones.
  m_nIdentite = s_nNouvelleIdentite();
  m_pbyEntete = pbyEntete;
  m_nTaille = nTaille;
  // Outside INIT_PREMIERE the treatment takes the area over, even if a check below fails, and its
  // destructor gives it to std::free: it must come from malloc. INIT_PREMIERE leaves the flag
  // alone: s_pclConstruitEtInit has set it for its copy, while pclGetProcedureInterne does not,
  // its area being the owner's.
  if (eMode != INIT_PREMIERE) m_bCodeProprietaire = true;
  u16 wMagic = 0, wVersion = 0;
  if (!__bLitU16(kOFS_MAGIC, wMagic) || wMagic != kMAGIC_TRAITEMENT || !__bLitU16(kOFS_VERSION, wVersion)) {
    return __bRefuse(pclErreur);
  }
  m_nVersionCode = wVersion;
  // Decides between the two header layouts and between 4-byte and 8-byte cells, so it must be set
  // before any cell is read.
  m_bAncienFormat = m_nVersionCode < kVERSION_CODE_ADRESSE_64;
  // The caller's setting counts only from kVERSION_CODE_PREMIERE_17 on; earlier code is given
  // Version16 whatever was passed.
  m_clCompat = m_nVersionCode >= kVERSION_CODE_PREMIERE_17 ? clCompat : CCompatAnsiUnicode::Version16;
  if (!__bInit(eMode, pclErreur)) return false;
  return true;
}

// Versions that predate the call table or the error handling leave early with success, and the
// fields of the steps they skip keep the values they had. With INIT_SECTIONS the variable
// descriptions are not read again.
bool CCodeTraitement::__bInit(EInitCode eMode, CXError* pclErreur) {
  const u32 nTailleEntete = m_bAncienFormat ? kTAILLE_ENTETE_ANCIEN : kTAILLE_ENTETE_NOUVEAU;
  if (m_nTaille < nTailleEntete) return __bRefuse(pclErreur);
  bool bErreur = false;
  // 2. The string-end marker is required; strings, types and debug located.
  if (__pbySection(kOFS_FIN_CHAINE, kMARQUE_FIN_CHAINE, bErreur) == nullptr) return __bRefuse(pclErreur);
  __bLitU32(kOFS_FIN_CHAINE, m_nOffsetFinChaine);
  if (__pbySection(kOFS_CHAINE, kMARQUE_CHAINE, bErreur) != nullptr) __bLitU32(kOFS_CHAINE, m_nOffsetChaine);
  if (__pbySection(kOFS_TYPE, kMARQUE_TYPE, bErreur) != nullptr) __bLitU32(kOFS_TYPE, m_nOffsetType);
  if (__pbySection(kOFS_DEBUG, kMARQUE_DEBUG, bErreur) != nullptr) __bLitU32(kOFS_DEBUG, m_nOffsetDebug);
  if (bErreur) return __bRefuse(pclErreur);
  // 3. Strings. Done once: the code is rewritten in place.
  if (m_tabCellule.empty() && !__bResoutChaines()) return __bRefuse(pclErreur);
  // 4, 5. Descriptors.
  if (eMode == INIT_NOUVELLE) __LibereDescriptions();
  if (eMode == INIT_SECTIONS) {
    u32 nInstruction = 0, nX = 0;
    u16 wMarque = 0;
    if (!__bLitU32(kOFS_INSTRUCTION, nInstruction) || !__bLitU16(nInstruction, wMarque) ||
        wMarque != kMARQUE_INSTRUCTION || nInstruction > m_nTaille - 6 || !__bLitU32(nInstruction + 2, nX) || nX < 6 ||
        u64{nInstruction} + nX > m_nTaille - 2u || !__bLitU16(nInstruction + nX, wMarque) ||
        wMarque != kMARQUE_DESCRIPTEUR) {
      return __bRefuse(pclErreur);
    }
    m_pbyCode = m_pbyEntete + nInstruction + 6;
    m_nOffsetDescripteur = nInstruction + nX;
    m_nTailleCode = nX - 6;
  } else {
    const int n = __nSetCode(pclErreur);
    if (n == 1) return __bRefuse(pclErreur);
    // The error already names the variable that could not be read, so __bRefuse is not called over
    // it.
    if (n == 2) {
      LoadDebugInfo();
      return false;
    }
  }
  // 6. Direct cache, internal procedures, resource, name.
  if (u8* pby = __pbySection(kOFS_CACHE, kMARQUE_CACHE, bErreur)) {
    u16 n = 0;
    if (!__bLitU16(static_cast<u32>(pby - m_pbyEntete) + 2, n)) return __bRefuse(pclErreur);
    // The mark for an empty cache becomes a count of 0, with which bGetReferenceDirecte refuses
    // every index.
    m_nNbCacheDirect = n == kCACHE_AUCUN ? 0 : n;
    m_nOffsetCacheDirect = static_cast<u32>(pby - m_pbyEntete);
  }
  if (bErreur) return __bRefuse(pclErreur);
  if (!m_bAncienFormat && m_nVersionCode >= kVERSION_CODE_PROCEDURE_INTERNE) {
    if (u8* pby = __pbySection(kOFS_PROCEDURE_INTERNE, kMARQUE_PROCEDURE_INTERNE, bErreur)) {
      const u32 nOffset = static_cast<u32>(pby - m_pbyEntete);
      u32 n = 0;
      // The table of 4-byte offsets must fit in the code before n entries are allocated, which
      // keeps a damaged count from asking for a huge array. 4ull makes the product 64-bit, so that
      // it cannot wrap into a small size.
      if (!__bLitU32(nOffset + 2, n) || !bDansCode(nOffset + 6ull, 4ull * n, m_nTaille)) return __bRefuse(pclErreur);
      m_nOffsetProcedureInterne = nOffset;
      m_nNbProcedureInterne = n;
      m_tabProcedureInterne.assign(n, nullptr);
    }
    if (bErreur) return __bRefuse(pclErreur);
  }
  __bLitU64(__nOffsetChamp(kOFS_RESSOURCE), m_qwIdRessource);
  const wchar_t* pszNom = nullptr;
  if (!__bLitNom(kOFS_NOM, pszNom)) return __bRefuse(pclErreur);
  m_clNom.Set(pszNom != nullptr ? pszNom : L"");
  {
    // The parent is what precedes the last dot: "A.B.C" gives "A.B". A name without a dot is its
    // own parent.
    const wchar_t* pszPoint = std::wcsrchr(m_clNom.pszGet() != nullptr ? m_clNom.pszGet() : L"", L'.');
    if (pszPoint != nullptr) {
      m_clNomParent.Set(std::wstring(m_clNom.pszGet(), static_cast<std::size_t>(pszPoint - m_clNom.pszGet())).c_str());
    } else {
      m_clNomParent.Set(m_clNom.pszGet() != nullptr ? m_clNom.pszGet() : L"");
    }
  }
  // 7. Call table, handlers, named parameters, return description.
  if (m_nVersionCode < kVERSION_CODE_PROCEDURE) return true;
  if (u8* pby = __pbySection(__nOffsetChamp(kOFS_PROCEDURE), kMARQUE_PROCEDURE, bErreur)) {
    const u32 nOffset = static_cast<u32>(pby - m_pbyEntete);
    u16 n = 0;
    if (!__bLitU16(nOffset + 2, n)) return __bRefuse(pclErreur);
    if (n != kPROCEDURE_AUCUNE) {
      // Checks the smallest width an entry can have. The real width is known only when an entry is
      // read, so pbyGetEntreeProcedure tests the range again.
      if (!bDansCode(nOffset + 4ull, u64{n} * kTAILLE_ENTREE_PROCEDURE_MIN, m_nTaille)) return __bRefuse(pclErreur);
      m_nOffsetProcedure = nOffset;
      m_nNbEntreeProcedure = n;
      // The final parentheses value-initialise the array, so that the cache starts with null
      // pointers.
      m_tabCacheProcedure.reset(new std::atomic<CCodeInfo*>[n]());
    }
  }
  if (bErreur) return __bRefuse(pclErreur);
  if (m_nVersionCode < kVERSION_CODE_GESTION_ERREUR) return true;
  __bLitU32(__nOffsetChamp(kOFS_FIN), m_nOffsetFin);
  __bLitU32(__nOffsetChamp(kOFS_ERREUR), m_nOffsetErreur);
  __bLitU32(__nOffsetChamp(kOFS_EXCEPTION), m_nOffsetException);
  // Handler offsets lead into the instructions.
  if (m_nOffsetErreur >= m_nTailleCode && m_nOffsetErreur != 0) return __bRefuse(pclErreur);
  if (m_nOffsetException >= m_nTailleCode && m_nOffsetException != 0) return __bRefuse(pclErreur);
  if (!m_bAncienFormat && m_nVersionCode >= kVERSION_CODE_PROCEDURE_INTERNE) {
    __bLitU32(kOFS_NB_PARAM_NOMME, m_nNbParamNomme);
    if (m_nNbParamNomme > 0xFFFF) return __bRefuse(pclErreur);
  }
  u32 nRetour = 0;
  __bLitU32(__nOffsetChamp(kOFS_RETOUR), nRetour);
  if (nRetour != 0 && !__bLitRetour(nRetour)) return __bRefuse(pclErreur);
  return true;
}

// The stored form is a 2-byte marker, a 4-byte length, the content and a 2-byte end marker, all
// checked before parsing. With nOffset 500 and nLongueur 40, the content runs from 506 to 545 and
// the end marker is at 546.
bool CCodeTraitement::__bLitRetour(u32 nOffset) {
  u16 w = 0;
  u32 nLongueur = 0;
  if (!__bLitU16(nOffset, w) || w != kMARQUE_RETOUR || !__bLitU32(nOffset + 2, nLongueur)) return false;
  if (!bDansCode(nOffset + 6ull, nLongueur + 2ull, m_nTaille)) return false;
  if (wLit16(m_pbyEntete + nOffset + 6 + nLongueur) != kMARQUE_FIN_RETOUR) return false;
  try {
    CVJBufferMark clBuffer;
    clBuffer.Set(m_pbyEntete + nOffset + 6, nLongueur);
    clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    unsigned int nSection = 0;
    const unsigned int nFin = CVJBufferMark::s_dwReadBeginMark(&clBuffer, &nSection);
    if (nSection < 4 || nFin > nLongueur) return false;
    u32 n = 0;
    clBuffer >> n;
    const unsigned int nOptions = nOptionsType(m_nVersionCode);
    // A count of 0 or 1 is followed by one type, which becomes the return type itself; from 2 on,
    // each type becomes an element of m_clRetour.
    if (n < 2) {
      CTypeCommun cl;
      if (!cl.bDeserialiseTypeElement(clBuffer, nOptions, piGestTypeElement(), nullptr)) return false;
      m_clRetour.SetType(cl);
    } else {
      // Bounds the count before Prepare, so that a damaged one cannot ask for a huge number of
      // elements: 40 bytes of content admit 20 types at most.
      if (n > nLongueur / 2) return false;
      m_clRetour.Prepare(static_cast<int>(n));
      for (u32 i = 0; i < n; ++i) {
        CTypeCommun cl;
        if (!cl.bDeserialiseTypeElement(clBuffer, nOptions, piGestTypeElement(), nullptr)) return false;
        m_clRetour.clGetElement(static_cast<int>(i)).Copy(cl);
      }
    }
    auto pcl = std::make_unique<CListeAttributCommun>();
    if (!pcl->bDeserialise(clBuffer)) return false;
    if (clBuffer.dwGetOffset() > nFin) return false;
    m_pclAttributsRetour = std::move(pcl);
    return true;
  } catch (const CXError&) {
    return false;
  }
}

IGestType* CCodeTraitement::piGestTypeElement() const {
  // The element the treatment belongs to resolves the arrays, structures
  // and classes its types name; without one they are refused.
  return m_pclDescription != nullptr ? m_pclDescription->m_pclElement : nullptr;
}

// Turns an exception from the buffer into false, so that a record cut short fails the load without
// leaving it by a throw. On failure cl may be partly filled, and the caller drops it.
bool CCodeTraitement::__bLitDescriptionSerialisee(const u8* pby, u32 n, CDescVariable& cl) {
  try {
    CVJBufferMark clBuffer;
    clBuffer.Set(pby, n);
    clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    u32 dwIgnore = 0;
    u8 byFlags = 0;
    clBuffer >> dwIgnore >> byFlags;
    cl.m_dwFlags = byFlags;
    if (!cl.m_clType.bDeserialiseTypeElement(clBuffer, nOptionsType(m_nVersionCode), piGestTypeElement(), nullptr)) {
      return false;
    }
    if (m_nVersionCode >= kVERSION_CODE_ATTRIBUTS) {
      auto pcl = std::make_unique<CListeAttributCommun>();
      if (!pcl->bDeserialise(clBuffer)) return false;
      cl.m_pclAttributs = std::move(pcl);
    }
    return true;
  } catch (const CXError&) {
    return false;
  }
}

// Reads one variable and moves nCurseur past it. Success has three forms: cl described, bFin set
// at the end mark of the globals, or a local without a name, whose record is its name cell alone
// and whose m_pszNom is not set. On failure, nCurseur at 0xFFFFFFFF means that the error object,
// if there is one, already names the variable; any other value leaves the reporting to the caller.
bool CCodeTraitement::__bLitVariable(u32& nCurseur, u32 nFin, bool bGlobale, CDescVariable& cl, bool& bFin,
                                     CXError* pclErreur) {
  const u32 nCellule = nTailleCellule();
  bFin = false;
  if (bGlobale) {
    if (!bDansCode(nCurseur, 2, nFin)) return false;
    const u16 wId = wLit16(m_pbyEntete + nCurseur);
    nCurseur += 2;
    if (wId == kFIN_GLOBALES) {
      bFin = true;
      return true;
    }
    cl.m_nIndice = wId;
  }
  if (!bDansCode(nCurseur, nCellule, nFin)) return false;
  const wchar_t* pszNom = nullptr;
  if (!__bLitNom(nCurseur, pszNom)) return false;
  nCurseur += nCellule;
  if (!bGlobale && (pszNom == nullptr || pszNom[0] == L'\0')) return true;  // an undescribed local
  cl.m_pszNom = pszNom != nullptr ? pszNom : L"";
  if (m_nVersionCode >= kVERSION_CODE_NOM_STANDARD) {
    const wchar_t* pszStandard = nullptr;
    if (!bDansCode(nCurseur, nCellule, nFin) || !__bLitNom(nCurseur, pszStandard)) return false;
    cl.m_pszNomStandard = pszStandard != nullptr ? pszStandard : L"";
    nCurseur += nCellule;
  } else {
    // Older code stores no standard name, so it is made here and owned by cl. Moving cl into a
    // table keeps m_pszNomStandard good, because the buffer changes owner without changing
    // address.
    cl.m_pszNomStandardPropre = {STR_xpszCreateStandard(cl.m_pszNom), std::free};
    cl.m_pszNomStandard = cl.m_pszNomStandardPropre.get();
  }
  if (!bGlobale && m_nVersionCode >= kVERSION_CODE_INTRO_VARIABLE) {
    if (!bDansCode(nCurseur, kTAILLE_INTRO_VARIABLE, nFin)) return false;
    nCurseur += kTAILLE_INTRO_VARIABLE;
  }
  if (!bDansCode(nCurseur, 6, nFin)) return false;
  cl.m_wParametre = wLit16(m_pbyEntete + nCurseur);
  const u32 nLongueur = nLit32(m_pbyEntete + nCurseur + 2);
  nCurseur += 6;
  if (!bDansCode(nCurseur, nLongueur, nFin)) return false;
  if (!__bLitDescriptionSerialisee(m_pbyEntete + nCurseur, nLongueur, cl)) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
      pclErreur->AddUserMessage(&gstMyModuleInfo0, kMSG_VARIABLE, cl.m_pszNom);
    }
    nCurseur = 0xFFFFFFFF;  // tells the caller the description failed
    return false;
  }
  nCurseur += nLongueur;
  // Clears bit 0x0100 and keeps the others: 0x0113 is stored as 0x0013.
  cl.m_wType = static_cast<u16>(cl.m_clType.wGetType() & 0xFEFF);
  const int nTaille = cl.m_clType.nGetSize();
  if (!bTailleValeurAdmise(cl.m_clType, nTaille)) {
    // A length taken from the code that no frame can hold (or that wraps
    // the size around): the value would be written past its place.
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
      pclErreur->AddUserMessage(&gstMyModuleInfo0, kMSG_VARIABLE, cl.m_pszNom);
    }
    nCurseur = 0xFFFFFFFF;
    return false;
  }
  // Rounded up to 8 bytes, not 4: on this build a value that holds a
  // pointer (a buffer, a text, an object) must sit on its 8-byte boundary
  // in the frame's zone, and the packed offsets are sums of these sizes.
  cl.m_nTaille = nTaille > 0 ? (static_cast<u32>(nTaille) + 7u) & ~7u : 0;
  if (CVariable::s_bTypeSpecial(cl.m_wType)) cl.m_dwFlags |= CDescVariable::kFLAG_SPECIAL;
  if ((CMemoireKL::s_nGetOperationType(cl.m_wType) & 0x1) != 0 || (cl.m_wType & 0xFF) == kTYPE_PARAM) {
    cl.m_dwFlags |= CDescVariable::kFLAG_INIT_MEMOIRE;
  }
  return true;
}

// Reads the instruction section and the variable descriptors. Gives 0 on success, 1 when the code
// is malformed and the caller has to report it, and 2 when __bLitVariable has already done so. The
// tables may be partly filled after a failure.
int CCodeTraitement::__nSetCode(CXError* pclErreur) {
  // 1. The instruction section and the descriptor section it leads to.
  u32 nInstruction = 0, nX = 0;
  u16 wMarque = 0;
  if (!__bLitU32(kOFS_INSTRUCTION, nInstruction) || !__bLitU16(nInstruction, wMarque) ||
      wMarque != kMARQUE_INSTRUCTION || nInstruction > m_nTaille - 6 || !__bLitU32(nInstruction + 2, nX) || nX < 6) {
    return 1;
  }
  const u64 nDescripteur = u64{nInstruction} + nX;
  if (!bDansCode(nDescripteur, kTAILLE_DESCRIPTEUR, m_nTaille)) return 1;
  const u8* pby = m_pbyEntete + nDescripteur;
  if (wLit16(pby) != kMARQUE_DESCRIPTEUR) return 1;
  // nX counts from the section's marker, whose 2 bytes and 4-byte length make the 6. With
  // nInstruction 100 and nX 46, the code starts at 106, has 40 bytes, and the descriptors start at
  // 146.
  m_pbyCode = m_pbyEntete + nInstruction + 6;
  m_nOffsetDescripteur = static_cast<u32>(nDescripteur);
  // 2. Counts, sizes, parameter bytes.
  const u16 nNbLocale = wLit16(pby + 2);
  const u16 nNbGlobale = wLit16(pby + 8);
  m_nNbParamMin = pby[14];
  m_nNbParamMax = pby[15];
  m_byFlagsTraitement = pby[16];
  if (wLit16(pby + 17) != kMARQUE_LOCALES) return 1;
  if (m_nNbParamMin > m_nNbParamMax) return 1;
  m_bParametreOptionnel = m_nNbParamMin < m_nNbParamMax;
  m_bBesoinVariable = nNbLocale > 0 || (m_byFlagsTraitement & kFLAG_PARAMETRES_EN_PLUS) != 0 || m_nNbParamMax > 0;
  // 3. Locals.
  m_tabParametre.assign(static_cast<std::size_t>(m_nNbParamMax), nullptr);
  __OubliePlanDeclaration();
  m_tabLocale.clear();
  m_tabLocale.reserve(nNbLocale);
  u32 nCurseur = static_cast<u32>(nDescripteur) + kTAILLE_DESCRIPTEUR;
  m_nTailleLocale = 0;
  m_nTailleCompacteLocale = 0;
  m_nNbLocaleSection = 0;
  for (u32 i = 0; i < nNbLocale; ++i) {
    CDescVariable cl;
    cl.m_nIndice = i;
    bool bFin = false;
    if (!__bLitVariable(nCurseur, m_nTaille, false, cl, bFin, pclErreur)) return nCurseur == 0xFFFFFFFF ? 2 : 1;
    if (cl.m_pszNom != nullptr) {
      m_nTailleLocale += cl.m_nTaille;
      if (bAttributSection(cl.m_pclAttributs.get())) ++m_nNbLocaleSection;
      if (cl.bCompacte()) {
        // Only compact variables take a place in the packed zone. Sizes 8, 16 and 8 with the
        // middle one not compact give packed offsets 0 and 8, a packed size of 16 and a full size
        // of 32.
        cl.m_nOffsetCompact = m_nTailleCompacteLocale;
        m_nTailleCompacteLocale += cl.m_nTaille;
      }
      // The sums stay below the largest zone: they never wrap around.
      if (m_nTailleLocale > kTAILLE_VALEUR_MAX) return 1;
      // Makes the number usable as an index into m_tabParametre in the loop that follows.
      if (cl.bParametre() && cl.m_wParametre >= m_nNbParamMax) return 1;
    }
    m_tabLocale.push_back(std::move(cl));
  }
  // The addresses are taken only once m_tabLocale is complete, since an insertion that made it
  // grow would leave them dangling. A parameter that no local describes stays null; if two locals
  // claim one number, the later wins.
  for (const CDescVariable& cl : m_tabLocale) {
    if (cl.m_pszNom != nullptr && cl.bParametre()) m_tabParametre[cl.m_wParametre] = &cl;
  }
  // 4. Globals.
  if (!bDansCode(nCurseur, 2, m_nTaille) || wLit16(m_pbyEntete + nCurseur) != kMARQUE_GLOBALES) return 1;
  nCurseur += 2;
  m_tabGlobale.clear();
  // The size stated by the descriptor serves when no global is described; otherwise the sum of the
  // described sizes replaces it below.
  m_nTailleGlobale = nLit32(pby + 10);
  if ((m_byFlagsTraitement & kFLAG_GLOBALES) != 0) {
    u32 nTailleGlobale = 0;
    m_nTailleCompacteGlobale = 0;
    m_nNbGlobaleSection = 0;
    for (u32 i = 0; i < nNbGlobale; ++i) {
      CDescVariable cl;
      bool bFin = false;
      if (!__bLitVariable(nCurseur, m_nTaille, true, cl, bFin, pclErreur)) return nCurseur == 0xFFFFFFFF ? 2 : 1;
      // The end mark may come before nNbGlobale records are read, so m_nNbGlobaleDeclaree can be
      // greater than the number of entries in m_tabGlobale.
      if (bFin) break;
      nTailleGlobale += cl.m_nTaille;
      if (bAttributSection(cl.m_pclAttributs.get())) ++m_nNbGlobaleSection;
      if (cl.bCompacte()) {
        cl.m_nOffsetCompact = m_nTailleCompacteGlobale;
        m_nTailleCompacteGlobale += cl.m_nTaille;
      }
      if (nTailleGlobale > kTAILLE_VALEUR_MAX) return 1;
      m_tabGlobale.push_back(std::move(cl));
    }
    if (!m_tabGlobale.empty()) m_nTailleGlobale = nTailleGlobale;
  }
  m_nNbGlobaleDeclaree = nNbGlobale;
  m_bGlobale = !m_tabGlobale.empty();
  // 5. Code length.
  m_nTailleCode = nX - 6;
  return 0;
}

// ---- Parameters.

bool CCodeTraitement::__bProblemeParametre(int n, bool bPlusAutorise, bool bMessageSupplementaire,
                                           CXError* pclErreur) {
  // True means that the count is refused. With a minimum of 1 and a maximum of 3, 2 is accepted, 0
  // is refused, and 5 passes only if the flag or bPlusAutorise allows extra parameters. This first
  // test compares the whole flag byte, so one more bit brings the checks back.
  if (m_byFlagsTraitement == kFLAGS_SANS_DECLARATION) return false;
  if (n >= m_nNbParamMin && n <= m_nNbParamMax) return false;
  if (n > m_nNbParamMax && ((m_byFlagsTraitement & kFLAG_PARAMETRES_EN_PLUS) != 0 || bPlusAutorise)) return false;
  // Done before the message is built, because the label it may show is read from the debug
  // section.
  LoadDebugInfo();
  if (pclErreur == nullptr) return true;
  const wchar_t* pszNom = pszGetNom();
  if (pszNom == nullptr) pszNom = L"";
  const int nFlags = m_byFlagsTraitement;
  // When the bounds differ, the message receives both and n; when they are equal, the one expected
  // count and n. A treatment of exactly 2 parameters called with 3 reports 2 and 3.
  if (m_nNbParamMin != m_nNbParamMax) {
    if (nFlags == 139) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PARAMETRE_1078, pszNom, m_nNbParamMin, m_nNbParamMax, n);
    } else if (nFlags == 43) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PARAMETRE_1077, pszNom, m_nNbParamMin, m_nNbParamMax, n);
    } else {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PARAMETRE_1079, pszGetLibelle(), m_nNbParamMin,
                              m_nNbParamMax, n);
    }
  } else if (nFlags == 139) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PARAMETRE_1064, pszNom, m_nNbParamMin, n);
  } else if (nFlags == 43) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PARAMETRE_1002, pszNom, m_nNbParamMin, n);
  } else {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PARAMETRE_1003, pszGetLibelle(), m_nNbParamMin, n);
  }
  if (nFlags == 139 && bMessageSupplementaire) pclErreur->AddUserMessage(&gstMyModuleInfo0, kMSG_PARAMETRE_SUPPLEMENTAIRE);
  return true;
}

// The comparison is exact, so the name must already be in standard form. Gives -1 for a null or
// unknown name; parameters without a description are passed over.
int CCodeTraitement::nGetDescParametre(const wchar_t* pszNomStandard) const {
  if (pszNomStandard == nullptr) return -1;
  for (int i = 0; i < m_nNbParamMax; ++i) {
    const CDescVariable* pcl = m_tabParametre[static_cast<std::size_t>(i)];
    if (pcl != nullptr && pcl->m_pszNomStandard != nullptr && std::wcscmp(pcl->m_pszNomStandard, pszNomStandard) == 0) {
      return i;
    }
  }
  return -1;
}

u8* CCodeTraitement::pbyGetEntreeProcedure(u32 k, u32 nLargeur, CXError* pclErreur) const {
  if (m_nOffsetProcedure == 0 || k >= m_nNbEntreeProcedure ||
      !bDansCode(m_nOffsetProcedure + 4ull + u64{k} * nLargeur, nLargeur, m_nTaille)) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
      pclErreur->AddDebugMessageNoFormat(L"Le module n'a pas le bon format");
    }
    return nullptr;
  }
  // The 4 bytes skipped are the marker and the count: entry 3 of width 24 starts 4 + 72 = 76 bytes
  // into the section.
  return m_pbyEntete + m_nOffsetProcedure + 4 + k * nLargeur;
}

// ---- Debug information.

void CCodeTraitement::LoadDebugInfo() {
  // Entered before the flag is tested, so that two threads cannot both fill the tables. The flag
  // is set before the reading, so a damaged section is not tried again at each call.
  CSectionGeneraleSiMT clSection(CMainVM::ms_stSectionCritiqueGenerale);
  if ((m_dwEtat & kETAT_DEBUG) != 0) return;
  m_dwEtat |= kETAT_DEBUG;
  m_tabLigne.clear();
  m_tabLigne.push_back({0, 0});
  if (m_nOffsetDebug == 0 || m_pbyEntete == nullptr) return;
  // Read lazily: every field is checked against the code; a damaged
  // section keeps what was read before the damage.
  u32 nCurseur = m_nOffsetDebug + 2;
  while (true) {
    if (!bDansCode(nCurseur, 4, m_nTaille)) return;
    const u32 nLigne = nLit32(m_pbyEntete + nCurseur);
    nCurseur += 4;
    if (nLigne == kFIN_LIGNES) break;
    if (!bDansCode(nCurseur, 4, m_nTaille)) return;
    m_tabLigne.push_back({nLigne, nLit32(m_pbyEntete + nCurseur)});
    nCurseur += 4;
  }
  if (!bDansCode(nCurseur, 16ull + 2 * nTailleCellule(), m_nTaille)) return;
  m_qwIdObjetDebug = qwLit64(m_pbyEntete + nCurseur);
  m_dwIdCodeDebug = nLit32(m_pbyEntete + nCurseur + 8);
  m_dwTypeFichier = nLit32(m_pbyEntete + nCurseur + 12);
  nCurseur += 16;
  const wchar_t* psz = nullptr;
  if (__bLitNom(nCurseur, psz)) m_pszLibelle = psz;
  if (__bLitNom(nCurseur + nTailleCellule(), psz)) m_pszNomInterne = psz;
  const wchar_t* pszInterne = pszGetNomInterne();
  static constexpr wchar_t kPROCEDURE[] = L".PROCEDURE.";
  // Drops the middle word from the displayed name: "Win.PROCEDURE.Calc" becomes "Win.Calc". The
  // length skipped leaves out the terminating zero that sizeof counts.
  if (const wchar_t* p = std::wcsstr(pszInterne, kPROCEDURE)) {
    std::wstring s(pszInterne, static_cast<std::size_t>(p - pszInterne));
    s += L'.';
    s += p + (sizeof kPROCEDURE / sizeof(wchar_t) - 1);
    m_clNomAffiche.Set(s.c_str());
  } else {
    m_clNomAffiche.Set(pszInterne);
  }
}

int CCodeTraitement::nGetLineFromOffset(u32 nOffset) const {
  int nLigne = 0;
  for (const STLigne& st : m_tabLigne) {
    if (st.nOffset > nOffset) break;
    nLigne = static_cast<int>(st.nLigne);
  }
  return nLigne;
}

int CCodeTraitement::nGetLigneCourante(u32 nOffset) const {
  // An offset past the instructions belongs to no line; for an internal procedure the default line
  // comes from its record.
  if (nOffset >= m_nTailleCode) return m_nLigneDefaut;
  return nGetLineFromOffset(nOffset);
}

// ---- Internal procedures.

CCodeInfo* CCodeTraitement::pclGetProcedureInterneConnue(u32 n, CXError* pclErreur) {
  // The table is read without the section only while bMTEnCours() is false; otherwise another
  // thread could be storing the entry at that moment.
  if (!bMTEnCours() && n < m_nNbProcedureInterne) [[likely]] {
    if (CCodeInfo* pcl = m_tabProcedureInterne[n]) [[likely]] return pcl;
  }
  return pclGetProcedureInterne(n, pclErreur);
}

// Builds the internal procedure at the first request and keeps it, the section ensuring that one
// thread does it. bInit may call LoadDebugInfo, which enters the same section, so its thread must
// be able to enter it twice.
CCodeInfo* CCodeTraitement::pclGetProcedureInterne(u32 n, CXError* pclErreur) {
  CSectionGeneraleSiMT clSection(CMainVM::ms_stSectionCritiqueGenerale);
  auto refuse = [&]() -> CCodeInfo* {
    __bRefuse(pclErreur);
    return nullptr;
  };
  if (n >= m_nNbProcedureInterne) return refuse();
  if (m_tabProcedureInterne[n] != nullptr) return m_tabProcedureInterne[n];
  // Read without a range test: __bInit has checked the whole table, and n is below its count.
  const u32 nRecord = nLit32(m_pbyEntete + m_nOffsetProcedureInterne + 6 + 4 * n);
  if (!bDansCode(nRecord, kTAILLE_RECORD_INTERNE, m_nTaille)) return refuse();
  const u32 nDistance = nLit32(m_pbyEntete + nRecord);
  // The distance starts from the record, not from the code: record 1000 and distance 200 lead to
  // 1200, and in an area of 5000 bytes the procedure is given the remaining 3800.
  const u64 nCode = u64{nRecord} + nDistance;
  if (nCode >= m_nTaille) return refuse();
  auto pclInfo = std::make_unique<CCodeInfo>(clGetElementExecution());
  auto* pclTraitement = new CCodeTraitement(~u64{0}, ~u32{0});
  // Linked before bInit, which reaches the element through the description to resolve the types
  // that the code names.
  pclTraitement->m_pclDescription = pclInfo.get();
  pclTraitement->m_nLigneDefaut = static_cast<int>(nLit32(m_pbyEntete + nRecord + 8));
  CElementExecution* pclElement = clGetElementExecution();
  const CCompatAnsiUnicode clCompat = pclElement != nullptr ? pclElement->m_clCompat : m_clCompat;
  if (!pclTraitement->bInit(m_pbyEntete + nCode, static_cast<u32>(m_nTaille - nCode), INIT_PREMIERE, clCompat,
                            pclErreur)) {
    delete pclTraitement;
    return nullptr;
  }
  // Lie takes over a reference without adding one, so this is the one that the description holds.
  // The description itself belongs to the table, and the destructor deletes it.
  pclTraitement->AddRef();
  pclInfo->Lie(pclTraitement);
  m_tabProcedureInterne[n] = pclInfo.release();
  return m_tabProcedureInterne[n];
}

// Works on a copy, because resolving the strings rewrites the code in place and the caller's
// module must stay unchanged. The result carries one reference, which the caller has to release or
// pass on. No description is linked during bInit, so piGestTypeElement gives null.
CCodeTraitement* CCodeTraitement::s_pclConstruitEtInit(u64 qwIdObjet, u32 dwIdCode, const u8* pbyModule, u32 nTaille,
                                                       const CCompatAnsiUnicode& clCompat, CXError* pclErreur) {
  // At least one byte is requested, so that null can only mean a lack of memory; an empty module
  // is then refused by bInit.
  auto* pbyCopie = static_cast<u8*>(std::malloc(nTaille == 0 ? 1 : nTaille));
  if (pbyCopie == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MEMOIRE_OPERATION);
    return nullptr;
  }
  if (nTaille != 0) std::memcpy(pbyCopie, pbyModule, nTaille);
  auto* pcl = new CCodeTraitement(qwIdObjet, dwIdCode);
  pcl->m_bCodeProprietaire = true;
  pcl->m_pbyEntete = pbyCopie;
  if (!pcl->bInit(pbyCopie, nTaille, INIT_PREMIERE, clCompat, pclErreur)) {
    // Also frees the copy, since the treatment was made its owner above.
    delete pcl;
    return nullptr;
  }
  pcl->AddRef();
  return pcl;
}

// Adds the sizes of the first n parameters, n being cut to the declared maximum. A parameter
// without a description counts 4 bytes: with table sizes of 4 and 8 around such a one, three
// parameters take 4 + 4 + 8 = 16. A negative n gives 0.
int CCodeTraitement::nGetTailleParametreCallback(int n) const {
  constexpr u16 kTYPE_SANS_TAILLE = 50;  // a parameter without a declared type: one 4-byte cell
  int nTaille = 0;
  const int nFin = n < m_nNbParamMax ? n : m_nNbParamMax;
  for (int i = 0; i < nFin; ++i) {
    const CDescVariable* pcl = pclGetDescParametre(i);
    const u16 wType = pcl != nullptr ? static_cast<u16>(pcl->m_wType & CTypeCommun::kMASQUE_NULL) : kTYPE_SANS_TAILLE;
    nTaille += wType == kTYPE_SANS_TAILLE ? 4 : CTypeCommun::s_nGetTailleTable(wType);
  }
  return nTaille;
}

}  // namespace vj

