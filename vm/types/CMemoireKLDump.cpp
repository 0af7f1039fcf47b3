// The value records of debugger dumps (layout in DumpDebogage.h).
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "include/IDecimal.h"
#include "include/IVMFactory.h"
#include "util/any/CAny.h"
#include "util/any/CAny_Intern.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CVM.h"
#include "vm/classes/CKLClass.h"
#include "vm/startup/CDumpBuffer.h"
#include "vm/types/CCombinaisonExec.h"
#include "vm/types/CEnumerationExec.h"
#include "vm/types/CKLCommunArray.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CObjetCombinaison.h"
#include "vm/types/CServicesValeur.h"
#include "vm/types/DumpDebogage.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

using namespace dumpdebogage;

namespace {

// Writes raw bytes with no length of their own: a caller whose data varies in size writes the
// count first. Nothing is passed on for n = 0, when the data pointer of an empty vector may be
// null.
void EcritOctets(CDumpBuffer& cl, const void* p, std::size_t n) {
  if (n != 0) cl.Set(p, static_cast<unsigned long>(n));
}

// Wide characters of this build (UTF-32) as UTF-16 units.
void EcritUTF16(CDumpBuffer& cl, const wchar_t* p, std::size_t n) {
  // The units are gathered before anything is written because the count comes first and can exceed
  // n: a character above 0xFFFF takes two units. U+1F600 gives 0xD83D then 0xDE00, so one
  // character is written with the count 2.
  std::vector<u16> tab;
  tab.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const u32 c = static_cast<u32>(p[i]);
    if (c >= 0x10000 && c <= 0x10FFFF) {
      tab.push_back(static_cast<u16>(0xD800 + ((c - 0x10000) >> 10)));
      tab.push_back(static_cast<u16>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      tab.push_back(static_cast<u16>(c));
    }
  }
  // The count is in 16-bit units, not in bytes or characters.
  cl << kMARQUE_UNICODE << static_cast<u32>(tab.size());
  EcritOctets(cl, tab.data(), tab.size() * sizeof(u16));
}

// Same form as EcritUTF16 with another mark, but the count is in bytes and the bytes go out as
// they are, without conversion.
void EcritAnsi(CDumpBuffer& cl, const void* p, std::size_t n) {
  cl << kMARQUE_ANSI << static_cast<u32>(n);
  EcritOctets(cl, p, n);
}

// The low byte of each of n wide characters.
void EcritOctetsBas(CDumpBuffer& cl, const void* pby, int n) {
  // Room for 16 characters: n must not exceed that. The callers pass 8 or 9.
  u8 aby[16];
  for (int i = 0; i < n; ++i) {
    wchar_t c;
    // Copied rather than read through a wchar_t pointer, so pby needs no particular alignment.
    std::memcpy(&c, static_cast<const unsigned char*>(pby) + i * sizeof(wchar_t), sizeof c);
    aby[i] = static_cast<u8>(c & 0xFF);
  }
  EcritOctets(cl, aby, static_cast<std::size_t>(n));
}

// A section holding one buffer string.
void EcritSectionTexte(CDumpBuffer& cl, const wchar_t* psz) {
  const unsigned int nDebut = cl.nDebutSection();
  cl.SetString(psz != nullptr ? psz : L"");
  cl.FinSectionValeur(nDebut);
}

// Writes the type on 16 bits, the data size on 32 bits, then the data. Type 0 is written with size
// 0 and its kind is not consulted.
void EcritAny(CDumpBuffer& cl, const CAny& clValeur) {
  const u16 wType = clValeur.nGetType();
  cl << wType;
  if (wType == 0) {
    cl << static_cast<u32>(0);
    return;
  }
  unsigned long nTaille = 0;
  if (clValeur.pclGetKind()->nGetUtilDataSize(&nTaille) != 0) return;  // no size: the payload ends here
  cl << static_cast<u32>(nTaille);
  if (nTaille == 0) return;
  std::vector<unsigned char> tab(nTaille);
  // The size is already written at this point, so a failed fill still has to supply that many
  // bytes: zeros keep what follows at its expected place.
  if (clValeur.pclGetKind()->nFillUtilDataBuffer(tab.data()) != 0) std::memset(tab.data(), 0, tab.size());
  EcritOctets(cl, tab.data(), tab.size());
}

// Writes the names of the options held as one text. The slot holds a pointer: null gives n = 0 and
// ends, like an object without options, with the kAUCUNE_OPTION text.
void EcritCombinaison(CDumpBuffer& cl, const unsigned char* pby) {
  const CObjetCombinaison* pcl = CObjetCombinaison::s_pclLitMemoire(pby);
  std::wstring s;
  const int n = pcl != nullptr ? pcl->nGetNbOption() : 0;
  // The value keeps its options in address order: written in declaration
  // order, so that a dump does not depend on where they were allocated.
  std::vector<const COptionCombinaisonExec*> tab;
  for (int i = 0; i < n; ++i) tab.push_back(pcl->pclGetOption(i));
  // Sorts by declaration index: options met as 2, 0, 1 are written 0, 1, 2. Options with equal
  // indices, possible when they come from different combination types, keep their relative order.
  std::stable_sort(tab.begin(), tab.end(), [](const COptionCombinaisonExec* a, const COptionCombinaisonExec* b) {
    return a != nullptr && b != nullptr && a->nGetIndice() < b->nGetIndice();
  });
  for (const COptionCombinaisonExec* pclOption : tab) {
    if (!s.empty()) s += kSEPARATEUR_OPTIONS;
    s += pclOption != nullptr ? pclOption->vpszGetNomElement() : L"";
  }
  EcritSectionTexte(cl, s.empty() ? kAUCUNE_OPTION : s.c_str());
}

// Writes an array as one section: its genre, a nested section describing dimensions and element
// type, then the elements. Each element goes back through eSauveDumpDebogageValeur, so arrays of
// arrays recurse through here.
int nSauveTableau(CDumpBuffer& cl, const unsigned char* pby, IGestType* piGestType) {
  auto* pclTableau = static_cast<CKLCommunArray*>(CMemoireKL::s_pLitPointeur(pby));
  const unsigned int nDebut = cl.nDebutSection();
  int nResultat = 0;
  // The tests run in this order: null first, then the mark, then the opening of the read. If one
  // of them fails the section stays empty and the result is 0. vFinLectureDump is called just when
  // the opening succeeded.
  if (pclTableau != nullptr && cl.bMarque(pclTableau) && pclTableau->vbDebutLectureDump(cl.pclGetVM())) {
    cl << static_cast<u32>(pclTableau->vnGetGenreDump());
    const unsigned int nDescription = cl.nDebutSection();
    const int nDim = pclTableau->nGetNbDim();
    // The number of dimensions comes before the sizes: a 2 by 3 array gives 2, 2, 3.
    cl << static_cast<u32>(nDim);
    for (int i = 0; i < nDim; ++i) cl << static_cast<u32>(pclTableau->nGetDim(i));
    pclTableau->clGetTypeElement().SerialiseTypeElement(cl, kOPTIONS_TYPE_ELEMENT, piGestType, nullptr);
    cl.FinSectionValeur(nDescription);
    const int n = pclTableau->vnGetNbElementDump();
    // The first nonzero result stops the loop and is returned, but only after the read is ended
    // and the section closed. A null element also stops the loop, without making it an error.
    for (int i = 0; i < n && nResultat == 0; ++i) {
      const unsigned char* pbyElement = pclTableau->vpbyGetElementDump(i);
      if (pbyElement == nullptr) break;
      nResultat = CMemoireKL::eSauveDumpDebogageValeur(cl, pbyElement, pclTableau->clGetTypeElement(), piGestType);
    }
    pclTableau->vFinLectureDump();
  }
  cl.FinSectionValeur(nDebut);
  return nResultat;
}

}  // namespace

// Writes one typed value as a section: a 32-bit type code, then a payload whose form depends on
// the type. Every case leaves by break, so the section is closed even when a nested save returns
// nonzero. A new case must do the same, or the section stays open.
int CMemoireKL::eSauveDumpDebogageValeur(CDumpBuffer& cl, const unsigned char* pby, const CTypeCommun& clType,
                                         IGestType* piGestType) {
  const unsigned int nDebut = cl.nDebutSection();
  const u16 w = static_cast<u16>(clType.wGetType() & kMASQUE_TYPE);
  // The meaning depends on the type: a length for the inline strings and buffers, two packed bytes
  // for type 13.
  const u32 nExtra = clType.dwGetExtra();
  int nResultat = 0;
  auto code = [&](u16 wCode) { cl << static_cast<u32>(wCode); };
  switch (w) {
    case 1: case 4: case 8: case 11:
      code(w);
      EcritOctets(cl, pby, 4);
      break;
    case 2: case 6:
      code(w);
      EcritOctets(cl, pby, 1);
      break;
    case 3: case 7:
      code(w);
      EcritOctets(cl, pby, 2);
      break;
    case 5: case 9: case 12: case 26: case 27:
      code(w);
      EcritOctets(cl, pby, 8);
      break;
    case 10:
      code(w);
      EcritOctets(cl, pby, 10);
      break;
    case 13: {
      code(w);
      // The extra information packs two bytes: 0x2606 gives 38 and 6. They open the 18-byte block,
      // the rest being zero, and the block is written in that state if no decimal object can be
      // created.
      u8 aby[18] = {static_cast<u8>((nExtra >> 8) & 0xFF), static_cast<u8>(nExtra & 0xFF)};
      IDecimal* pi = gpiVMFactory != nullptr ? gpiVMFactory->piCreeDecimal(nullptr) : nullptr;
      if (pi != nullptr) {
        pi->FromMemory(pby, static_cast<int>((nExtra >> 8) & 0xFF), static_cast<int>(nExtra & 0xFF));
        pi->GetPSB(aby);
        gpiVMFactory->LibereDecimal(pi);
      }
      EcritOctets(cl, aby, sizeof aby);
      break;
    }
    case 14:
      code(w);
      cl << kTAILLE_UIX;
      EcritOctets(cl, pby, 4);
      break;
    case 16: case 20:
      code(w);
      // With extra information, type 16 is an array of nExtra characters stored in place, written
      // whole even past a zero character. Without it, and for type 20, the memory is a string
      // object that knows its length.
      if (w == 16 && nExtra != 0) {
        EcritUTF16(cl, reinterpret_cast<const wchar_t*>(pby), nExtra);
      } else {
        const auto* pcl = reinterpret_cast<const CXYString<wchar_t>*>(pby);
        EcritUTF16(cl, pcl->pszGet(), static_cast<std::size_t>(pcl->nGetLongueur()));
      }
      break;
    case 81: {
      code(w);
      wchar_t c;
      std::memcpy(&c, pby, sizeof c);
      // One character in memory, yet the count written is 2 when it lies above 0xFFFF.
      EcritUTF16(cl, &c, 1);
      break;
    }
    case 17:
      code(w);
      EcritAnsi(cl, pby, 1);
      break;
    case 19: case 134:
      code(w);
      // The same choice as for types 16 and 20, with byte characters: nExtra bytes in place, or a
      // string object.
      if (w == 19 && nExtra != 0) {
        EcritAnsi(cl, pby, nExtra);
      } else {
        const auto* pcl = reinterpret_cast<const CXYString<char>*>(pby);
        EcritAnsi(cl, pcl->pszGet(), pcl->dwGetTailleOctets());
      }
      break;
    case 21: {
      code(w);
      // The field is the length byte and N characters: never past it.
      std::size_t n = pby[0];
      // With nExtra at 50, a length byte of 200 writes 50 bytes. With nExtra at 0 the length byte
      // alone decides.
      if (nExtra != 0 && n > nExtra) n = nExtra;
      EcritAnsi(cl, pby + 1, n);
      break;
    }
    case 22:
      code(w);
      // The whole field is written, zero bytes included, unlike type 23, which stops at the first
      // one.
      EcritAnsi(cl, pby, nExtra);
      break;
    case 23: {
      code(w);
      // A full field may have no terminator, so the search is bounded by nExtra. When nExtra is 0
      // the memory must hold a terminator.
      const std::size_t n = nExtra != 0 ? strnlen(reinterpret_cast<const char*>(pby), nExtra)
                                        : std::strlen(reinterpret_cast<const char*>(pby));
      EcritAnsi(cl, pby, n);
      break;
    }
    case 24: case 25:
      code(w);
      // These types keep 8 or 9 wide characters in memory. Their payload has the same length as
      // that of types 128 and 129, whose memory already holds single bytes.
      EcritOctetsBas(cl, pby, w == 24 ? 8 : 9);
      break;
    case 128: case 129:
      code(w);
      EcritOctets(cl, pby, w == 128 ? 8 : 9);
      break;
    case 28:
      code(w);
      // Binary data carries a 32-bit size and no character mark, whether it lies in place or in a
      // CKLBIN object.
      if (nExtra != 0) {
        cl << static_cast<u32>(nExtra);
        EcritOctets(cl, pby, nExtra);
      } else {
        const auto* pcl = reinterpret_cast<const CKLBIN*>(pby);
        cl << static_cast<u32>(pcl->nGetTaille());
        EcritOctets(cl, pcl->pbyGet(), static_cast<std::size_t>(pcl->nGetTaille()));
      }
      break;
    case 31:
      code(w);
      EcritAny(cl, *reinterpret_cast<const CAny*>(pby));
      break;
    case 150:
      code(w);
      EcritOctets(cl, pby, 8);
      break;
    case 151:
      code(w);
      EcritOctets(cl, pby, 16);
      break;
    case 135: {
      code(w);
      CXYString<wchar_t> s;
      CEnumerationExecCommun::s_ConstruitChaine(pby, s, nullptr);
      EcritSectionTexte(cl, s.pszGet());
      break;
    }
    case 136:
      code(w);
      EcritCombinaison(cl, pby);
      break;
    // The value's memory is not read: the payload is a fixed form, two nested sections around a
    // single 0.
    case 113: {
      code(w);
      const unsigned int nExterne = cl.nDebutSection();
      const unsigned int nInterne = cl.nDebutSection();
      cl << static_cast<u32>(0);
      cl.FinSectionValeur(nInterne);
      cl.FinSectionValeur(nExterne);
      break;
    }
    case CTypeCommun::kTYPE_TABLEAU_DYN:
      code(w);
      nResultat = nSauveTableau(cl, pby, piGestType);
      break;
    case 35: case 36: case 37: case 62: case 111:
    case CTypeCommun::kTYPE_STRUCTURE_DYN: case CTypeCommun::kTYPE_INSTANCE_DYN: case CTypeCommun::kTYPE_INSTANCE_PTR:
    case 0x106F:
      code(w);
      // These types are left to the service object. When there is none, the comma expression
      // writes an empty section and yields 0, so the payload still has a section.
      nResultat = gpclServicesValeur != nullptr ? gpclServicesValeur->veSauveDumpDebogage(cl, pby, clType, piGestType)
                                                : (cl.SectionValeurVide(), 0);
      break;
    default:  // EMPTY and the kinds without a form
      code(0);
      break;
  }
  cl.FinSectionValeur(nDebut);
  return nResultat;
}

// Writes an instance as a section holding its type, then its members. The section is empty, with
// result 0, for a null instance, one without a class, or one whose state has a flag of
// kSANS_VALEUR.
int CMemoireKL::s_eSauveDumpInstance(CDumpBuffer& cl, CInstanceClasse* pclInstance, IGestType* piGestType) {
  const unsigned int nDebut = cl.nDebutSection();
  int nResultat = 0;
  const u32 dwEtat = pclInstance != nullptr ? pclInstance->dwGetEtat() : 0;
  constexpr u32 kSANS_VALEUR = CInstanceClasse::kETAT_DETRUIT | CInstanceClasse::kETAT_ERREUR | CInstanceClasse::kETAT_MARQUE;
  if (pclInstance != nullptr && (dwEtat & kSANS_VALEUR) == 0 && pclInstance->pclGetClasse() != nullptr) {
    // Set before the members are written: should they lead back to this instance, the test above
    // finds the mark and writes an empty section instead of recursing without end. The mark is not
    // cleared here.
    pclInstance->SetEtat(CInstanceClasse::kETAT_MARQUE);
    CTypeCommun clType(static_cast<u16>(37));
    clType.SetTypeStructure(pclInstance->pclGetClasse());
    clType.SerialiseTypeElement(cl, kOPTIONS_TYPE_ELEMENT, piGestType, nullptr);
    clType.Init();
    nResultat = pclInstance->pclGetClasse()->veSauveDumpDebogageMembre(cl, pclInstance->pbyGetMembres(), piGestType);
  }
  cl.FinSectionValeur(nDebut);
  return nResultat;
}

// Default for a service object that does not override it: the value is ignored and the same empty
// section is written as when there is no service object.
int CServicesValeur::veSauveDumpDebogage(CDumpBuffer& cl, const unsigned char*, const CTypeCommun&, IGestType*) {
  cl.SectionValeurVide();
  return 0;
}

}  // namespace vj
