/*
 * Turns declarations of memory blocks, references and contexts into records in one buffer, and
 * packs that buffer for an audit. Callers write the header first, then declare; typed values are
 * resolved by a switch that finds the memory behind a slot and comes back to the basic
 * pDeclareMemoire. The footprint, shared by reference between dumps, holds one byte of flags per
 * address and decides whether a block is written and with which tag. In footprint mode the same
 * calls only note addresses and add up sizes.
 */
#include "vm/startup/CDumpMemoire.h"

#include <cstring>
#include <cwchar>
#include <vector>

#include "include/IObjetComposante.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/arrays/CObjetConteneur.h"
#include "vm/classes/CKLClass.h"
#include "vm/code/CGestVar.h"
#include "vm/variables/CVariable.h"
#include "vm/components/CObjetDINO.h"
#include "vm/types/CKLCommunArray.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CTypeCommun.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/startup/FormatDump.h"

namespace vj {

// ---- Footprint -----------------------------------------------------------------------------------------

u8 CEmpreinteMemoire::nAjoute(const void* p, u8 nFlags) {
  // A missing address is inserted with 0. Returning the former byte lets the caller test and mark
  // in one lookup: a byte of 2 given flag 1 becomes 3, and 2 is returned.
  u8& n = m_tab[p];
  const u8 nAvant = n;
  n = static_cast<u8>(n | nFlags);
  return nAvant;
}

u8 CEmpreinteMemoire::nGet(const void* p) const {
  // Uses find, not the index operator, so that asking about an address does not add it.
  auto it = m_tab.find(p);
  return it != m_tab.end() ? it->second : 0;
}

void CEmpreinteMemoire::EffaceEcrits() {
  // A byte of 3 becomes 2, so the footprint survives. An address with only the written bit drops
  // to 0 but stays in the table and still counts in nGetNb. Without this call, a second dump over
  // the same footprint would omit the blocks written by the first.
  for (auto& it : m_tab) it.second = static_cast<u8>(it.second & ~kBIT_ECRIT);
}

// ---- Records --------------------------------------------------------------------------------------------

CDumpMemoire::CDumpMemoire(CEmpreinteMemoire& clEmpreinte, EModeDump eMode, CVM* pclVM)
    : m_clEmpreinte(clEmpreinte), m_eMode(eMode), m_pclVM(pclVM), m_clErreur(&gstMyModuleInfo0) {}

void CDumpMemoire::EcritEntete() {
  if (m_eMode == MODE_EMPREINTE) return;
  m_clBuffer.WriteEntetePrincipale(kVERSION, kVERSION);
  // The inner call is an argument, so it runs first and opens the section that the outer call
  // closes at once.
  CVJBufferMark::s_WriteEndMark(&m_clBuffer, CVJBufferMark::s_dwWriteBeginMark(&m_clBuffer));
}

void* CDumpMemoire::pDeclareMemoire(const void* p, int nGenreZone, u64 nTaille, const wchar_t* pszNom, int nExtra) {
  if (p == nullptr) return nullptr;
  // Counted before the mode and the written bit are looked at: a block of 100 bytes declared twice
  // adds 200 but gives one record.
  m_nTotal += nTaille;
  if (m_eMode == MODE_EMPREINTE) {
    m_clEmpreinte.nAjoute(p, CEmpreinteMemoire::kBIT_EMPREINTE);
    return const_cast<void*>(p);
  }
  const u8 nAvant = m_clEmpreinte.nAjoute(p, CEmpreinteMemoire::kBIT_ECRIT);
  if ((nAvant & CEmpreinteMemoire::kBIT_ECRIT) != 0) return const_cast<void*>(p);  // written once per dump
  // In difference mode a former byte of 2 gives tag 2 and a byte of 0 gives tag 1. A complete dump
  // ignores the footprint bit and writes tag 1.
  const u32 nTag = m_eMode == MODE_DIFFERENCE && (nAvant & CEmpreinteMemoire::kBIT_EMPREINTE) != 0
                       ? kTAG_BLOC_EMPREINTE
                       : kTAG_BLOC;
  // The block's section lies inside the record's, so the inner mark must be closed before the
  // outer one.
  const unsigned int nRecord = CVJBufferMark::s_dwWriteBeginMark(&m_clBuffer);
  m_clBuffer << nTag;
  const unsigned int nBloc = CVJBufferMark::s_dwWriteBeginMark(&m_clBuffer);
  m_clBuffer << static_cast<u64>(reinterpret_cast<std::uintptr_t>(p)) << static_cast<u32>(nGenreZone) << nTaille;
  m_clBuffer.SetString(pszNom != nullptr ? pszNom : L"");
  m_clBuffer << static_cast<u32>(nExtra);
  CVJBufferMark::s_WriteEndMark(&m_clBuffer, nBloc);
  CVJBufferMark::s_WriteEndMark(&m_clBuffer, nRecord);
  return const_cast<void*>(p);
}

void CDumpMemoire::DeclareUtilisation(const void* pDe, const void* pVers, int) {
  // References are not deduplicated as blocks are: a block reached by two owners has one block
  // record and two reference records.
  if (pDe == nullptr || pVers == nullptr || pDe == pVers || m_eMode == MODE_EMPREINTE) return;
  const unsigned int nRecord = CVJBufferMark::s_dwWriteBeginMark(&m_clBuffer);
  m_clBuffer << kTAG_REFERENCE << static_cast<u64>(reinterpret_cast<std::uintptr_t>(pDe))
             << static_cast<u64>(reinterpret_cast<std::uintptr_t>(pVers));
  CVJBufferMark::s_WriteEndMark(&m_clBuffer, nRecord);
}

void CDumpMemoire::DeclareContexteExecution(const void* pContexte, int nGenreZone, int nGenreInfo,
                                            const wchar_t* pszNom, u64 nTaille, u16 nLogID, const char* pszCle) {
  m_nTotal += nTaille;
  if (m_eMode == MODE_EMPREINTE) return;
  const unsigned int nRecord = CVJBufferMark::s_dwWriteBeginMark(&m_clBuffer);
  // The information kind serves as the record's tag: kINFO_PROJET and kINFO_COMPOSANTE equal the
  // context tags 4 and 5. The footprint is not consulted, so a context declared twice is written
  // twice.
  m_clBuffer << static_cast<u32>(nGenreInfo);
  const unsigned int nContexte = CVJBufferMark::s_dwWriteBeginMark(&m_clBuffer);
  m_clBuffer << static_cast<u64>(reinterpret_cast<std::uintptr_t>(pContexte)) << static_cast<u32>(nGenreZone) << nTaille;
  m_clBuffer.SetString(pszNom != nullptr ? pszNom : L"");
  m_clBuffer << static_cast<u32>(nLogID);
  CVJBufferMark::s_WriteEndMark(&m_clBuffer, nContexte);
  const unsigned int nCle = CVJBufferMark::s_dwWriteBeginMark(&m_clBuffer);
  // The key takes exactly 32 bytes: a shorter one is padded with zeros, a longer one is cut, and
  // strnlen never looks past the 32nd character.
  char sz[kLONGUEUR_CLE] = {};
  if (pszCle != nullptr) std::memcpy(sz, pszCle, strnlen(pszCle, kLONGUEUR_CLE));
  m_clBuffer.Set(sz, kLONGUEUR_CLE);
  CVJBufferMark::s_WriteEndMark(&m_clBuffer, nCle);
  CVJBufferMark::s_WriteEndMark(&m_clBuffer, nRecord);
}

void* CDumpMemoire::vpDeclareMemoire_KLTYPE(const void* p, int nType, const wchar_t* pszNom) {
  // Wraps the bare type number, cut to 16 bits, so that callers of the interface reach the same
  // switch as DumpVariable.
  CTypeCommun clType(static_cast<u16>(nType));
  return pDeclareMemoire(p, clType, pszNom);
}

void CDumpMemoire::DumpVariable(const void* pProprietaire, CGestVar* pclVariables, int nGenreZone,
                                const wchar_t* pszNom) {
  if (pclVariables == nullptr) return;
  pDeclareMemoire(pclVariables, nGenreZone, sizeof(CGestVar), pszNom, 0);
  DeclareUtilisation(pProprietaire, pclVariables, 0);
  for (int i = 0; i < pclVariables->nGetNbVariable(); ++i) {
    auto* pclVariable = dynamic_cast<CVariable*>(pclVariables->pclGetVariable(i));
    // Entries that are not a CVariable, or have no memory yet, are passed over without a record.
    if (pclVariable == nullptr || pclVariable->pbyGetMemoire() == nullptr) continue;
    void* p = pDeclareMemoire(pclVariable->pbyGetMemoire(), pclVariable->clGetType(), pclVariable->pszGetNomVariable());
    // p is the address the typed declaration returned, which for a text is the variable's slot and
    // not the block of its characters.
    DeclareUtilisation(pclVariables, p, 0);
  }
}

void* CDumpMemoire::pDeclareMemoire(const void* p, const CTypeCommun& clType, const wchar_t* pszNom) {
  if (p == nullptr) return nullptr;
  // Clearing the bit lets both forms of a type share a case: 272 becomes 16.
  const u16 w = static_cast<u16>(clType.wGetType() & ~u16{0x100});
  const u32 nFixe = clType.dwGetExtra();
  const auto* pby = static_cast<const unsigned char*>(p);
  switch (w) {
    case 16: {
      // A fixed size means the characters lie at p itself. It counts characters here, but bytes in
      // cases 19 and 28.
      if (nFixe != 0) return pDeclareMemoire(p, kZONE_VALEUR, u64{nFixe} * sizeof(wchar_t), pszNom, w);
      const auto* pcl = reinterpret_cast<const CXYString<wchar_t>*>(pby);
      const u64 n = static_cast<u64>(pcl->nGetLongueur());
      if (n == 0) return const_cast<void*>(p);
      // The characters are declared at their own address. With a 2-byte wchar_t, five of them
      // count 5 * 2 + 4 = 14 bytes.
      pDeclareMemoire(pcl->pszGet(), kZONE_VALEUR, n * sizeof(wchar_t) + 4, pszNom, w);
      return const_cast<void*>(p);
    }
    case 19: {
      if (nFixe != 0) return pDeclareMemoire(p, kZONE_VALEUR, nFixe, pszNom, w);
      const auto* pcl = reinterpret_cast<const CXYString<char>*>(pby);
      const u64 n = static_cast<u64>(pcl->dwGetTailleOctets());
      if (n == 0) return const_cast<void*>(p);
      pDeclareMemoire(pcl->pszGet(), kZONE_VALEUR, n + 1, pszNom, w);
      return const_cast<void*>(p);
    }
    case 28: {
      if (nFixe != 0) return pDeclareMemoire(p, kZONE_VALEUR, nFixe, pszNom, w);
      const auto* pcl = reinterpret_cast<const CKLBIN*>(pby);
      if (pcl->nGetTaille() > 0) {
        pDeclareMemoire(pcl->pbyGet(), kZONE_VALEUR, static_cast<u64>(pcl->nGetTaille()), pszNom, w);
      }
      return const_cast<void*>(p);
    }
    case 36: {
      // The members are declared first, with p as their owner; the block at p then has size 0 and
      // adds nothing to the total.
      if (auto* pclClasse = dynamic_cast<CKLClass*>(clType.pclGetTypeStructure()); pclClasse != nullptr) {
        pclClasse->DumpMemoireMembre(*this, pby, p);
      }
      return pDeclareMemoire(p, kZONE_VALEUR, 0, pszNom, 36);
    }
    case 37: case CTypeCommun::kTYPE_INSTANCE_DYN: case CTypeCommun::kTYPE_INSTANCE_PTR: {
      auto* pclInstance = static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pby));
      // The slot holds a pointer to the instance. Its state is tested first, so a destroyed or
      // failed instance gets neither a block nor a reference.
      if (pclInstance == nullptr ||
          (pclInstance->dwGetEtat() & (CInstanceClasse::kETAT_DETRUIT | CInstanceClasse::kETAT_ERREUR)) != 0) {
        return const_cast<void*>(p);
      }
      // Only the slot and its link are recorded here; the instance's own block is not declared in
      // this case.
      pDeclareMemoire(p, kZONE_VALEUR, 0, pszNom, 37);
      DeclareUtilisation(p, pclInstance, 0);
      return const_cast<void*>(p);
    }
    case 111: case 0x106F: {
      auto* pclObjet = static_cast<CObjetDINO*>(CMemoireKL::s_pLitPointeur(pby));
      // The validity test must precede the virtual call, which needs a live object.
      if (CObjetDINO::s_eVerifieValidite(pclObjet, nullptr) != CObjetDINO::kOBJET_VALIDE) return const_cast<void*>(p);
      void* pEnregistrement = nullptr;
      if (!pclObjet->vbDumpMemoire(pszNom, *this, pEnregistrement, m_pclVM, &m_clErreur)) {
        return const_cast<void*>(p);
      }
      // The object chooses the address to return. If it leaves null, the caller's
      // DeclareUtilisation writes no reference.
      return pEnregistrement;
    }
    case 62: {
      // An associative array: its values in block order.
      auto* pclTableau = static_cast<CObjetAssociatif*>(CMemoireKL::s_pLitPointeur(pby));
      return pclTableau != nullptr ? pclTableau->pDumpMemoire_USC(pszNom, *this) : const_cast<void*>(p);
    }
    case 113: {
      // A queue, stack or list: its elements in order.
      auto* pclConteneur = static_cast<CObjetConteneur*>(CMemoireKL::s_pLitPointeur(pby));
      return pclConteneur != nullptr ? pclConteneur->vpDumpMemoire(pszNom, *this) : const_cast<void*>(p);
    }
    case CTypeCommun::kTYPE_TABLEAU_DYN:
      __DeclareTableau(CMemoireKL::s_pLitPointeur(pby), pszNom);
      return const_cast<void*>(p);
    default:
      // Dynamic structures declare themselves through their homes; other
      // values hold no memory of their own.
      return const_cast<void*>(p);
  }
}

void CDumpMemoire::__DeclareTableau(const void* pTableau, const wchar_t* pszNom) {
  auto* pclTableau = static_cast<CKLCommunArray*>(const_cast<void*>(pTableau));
  // The array must agree to be read before its count and elements are asked for. A refusal leaves
  // here without vFinLectureDump, which closes only a reading that was begun.
  if (pclTableau == nullptr || !pclTableau->vbDebutLectureDump(m_pclVM)) return;
  const int n = pclTableau->vnGetNbElementDump();
  // The block covers the elements' own storage: 10 elements of 8 bytes declare 80. A negative
  // count is taken as 0.
  pDeclareMemoire(pclTableau, kZONE_VALEUR,
                  static_cast<u64>(n > 0 ? n : 0) * static_cast<u64>(pclTableau->nGetTailleElement()), pszNom,
                  CTypeCommun::kTYPE_TABLEAU_DYN);
  for (int i = 0; i < n; ++i) {
    const unsigned char* pby = pclTableau->vpbyGetElementDump(i);
    // Breaks instead of returning, so that vFinLectureDump still runs.
    if (pby == nullptr) break;
    // The typed declaration follows each element to the memory it holds, so an array of arrays
    // recurses. The elements carry the array's name.
    void* pElement = pDeclareMemoire(pby, pclTableau->clGetTypeElement(), pszNom);
    DeclareUtilisation(pclTableau, pElement, 0);
  }
  pclTableau->vFinLectureDump();
}

void CDumpMemoire::RemplitBufferAudit(CKLBIN& clSortie, int nGenre) {
  // A reader of the audit form has to decode with kMOT_DE_PASSE_MEMOIRE, the constant used here.
  CVJBufferMark clCode(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_1, 0, 4096,
                       formatdump::kMOT_DE_PASSE_MEMOIRE);
  if (m_clBuffer.dwGetSize() > 0) clCode.Set(m_clBuffer.pGetBuffer(), static_cast<unsigned long>(m_clBuffer.dwGetSize()));
  clCode.__CodeBuffer();
  std::vector<u8> tab;
  // The version goes low byte first, followed by the kind, which is cut to 8 bits.
  tab.push_back(static_cast<u8>(formatdump::kVERSION_AUDIT & 0xFF));
  tab.push_back(static_cast<u8>(formatdump::kVERSION_AUDIT >> 8));
  tab.push_back(static_cast<u8>(nGenre));
  const u32 nCode = static_cast<u32>(clCode.dwGetSize());
  const std::size_t i = tab.size();
  tab.resize(i + 4);
  // The coded size lands at offset 3, after version and kind. With 300 coded bytes the output is 2
  // + 1 + 4 + 300 = 307 bytes.
  std::memcpy(tab.data() + i, &nCode, 4);
  if (nCode > 0) tab.insert(tab.end(), clCode.pGetBuffer(), clCode.pGetBuffer() + nCode);
  clSortie = CKLBIN(tab.data(), static_cast<int>(tab.size()));
}

}  // namespace vj
