// The binary writer: the container, the class descriptions and the values.
#include "vm/serialise/CSerialiseBIN.h"

#include <cstring>
#include <string>

#include "include/IDecimal.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "util/strings/StrBlock.h"
#include "util/values/CKLMemoImage.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/arrays/CObjetConteneur.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/classes/CKLClass.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CObjetDINO.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/serialise/FormatBIN.h"
#include "vm/types/CCombinaisonExec.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/types/CEnumerationExec.h"
#include "vm/types/CKLCommunArray.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

namespace fb = formatbin;


namespace {

// A wide text as UTF-16 units.
void AjouteUTF16(std::u16string& s, wchar_t c) {
  // A code point above 0xFFFF becomes a surrogate pair. For U+1F600, n - 0x10000 is 0xF600; its
  // upper bits give 0x3D and its low ten bits 0x200, so the units are 0xD83D and 0xDE00. A text
  // can therefore come out longer than it was in wide characters, which is why the callers take
  // the count from s.size() afterwards.
  const auto n = static_cast<u32>(c);
  if (n >= 0x10000 && n <= 0x10FFFF) {
    s += static_cast<char16_t>(0xD800 + ((n - 0x10000) >> 10));
    s += static_cast<char16_t>(0xDC00 + ((n - 0x10000) & 0x3FF));
  } else {
    s += static_cast<char16_t>(n);
  }
}

// The length of a zero-terminated text inside at most n elements.
template <class T>
std::size_t nLongueurBornee(const T* p, std::size_t n) {
  // The bound is tested before p[i] is read, so a fixed buffer filled to its last element, with no
  // terminator, yields n and nothing past it is touched.
  std::size_t i = 0;
  while (i < n && p[i] != 0) ++i;
  return i;
}

}  // namespace

CSerialiseBIN::CSerialiseBIN(int nOptions, CVM* pclVM, CXError* pclErreur) : CSerialise(nOptions, pclVM, pclErreur) {
  m_clDonnees.InitMemoire(kTAILLE_INITIALE, kTAILLE_INITIALE);
}

CSerialiseBIN::~CSerialiseBIN() = default;

std::unique_ptr<CSerialiseBIN> CSerialiseBIN::s_pclCree(unsigned int nOptions, CVM* pclVM, CXError* pclErreur) {
  return std::make_unique<CSerialiseBIN>(static_cast<int>(nOptions), pclVM, pclErreur);
}

// ---- The container ------------------------------------------------------------------------------------------

void CSerialiseBIN::__EcritChaineCompatibleAlgo16(CVJBuffer& clBuffer, const wchar_t* psz) const {
  // Null is written as an empty string, not skipped: each name has a fixed place in its section,
  // and leaving one out would shift the fields that follow it.
  if (m_bCompatible16) {
    clBuffer.SaveStringOldAnsi(psz != nullptr ? psz : L"", 1252);
  } else {
    clBuffer.SetString(psz != nullptr ? psz : L"");
  }
}

// This runs from __Recupere once the walk has ended, because the walk is what adds the
// descriptions. Sections are nested: each class, member, base, property and accessor reserves its
// size first and fills it with SetTaillePartie after its last field, so every reserve needs its
// matching set in the same iteration.
void CSerialiseBIN::__SerialiseDescriptionClasse(CVJBuffer& clBloc) {
  clBloc << static_cast<u32>(nGetNbClasse());
  for (int i = 0; i < nGetNbClasse(); ++i) {
    CSerialiseClasse& cl = *pclGetClasseIndice(i);
    const unsigned int nSection = clBloc.nReserveTaillePartie();
    // This is the number that vbAvantSerialiseInstance puts after the kCLA1 mark, and it ties an
    // instance record to its description.
    clBloc << static_cast<u32>(cl.nGetNumero());
    __EcritChaineCompatibleAlgo16(clBloc, cl.pszGetNomCourt());
    // Members: only those that take part, by their standard name.
    u32 nMembres = 0;
    // The count comes before the entries, so it is made in a pass of its own. Its test must stay
    // the same as the skip in the loop below, or the announced number would not match the entries
    // written.
    for (const auto& st : cl.m_clMembres.tabReel) nMembres += st.pclReel != nullptr ? 1 : 0;
    clBloc << nMembres;
    for (const auto& st : cl.m_clMembres.tabReel) {
      if (st.pclReel == nullptr) continue;
      const unsigned int nMembre = clBloc.nReserveTaillePartie();
      __EcritChaineCompatibleAlgo16(clBloc, st.pclReel->clNomStandard.pszGet());
      u16 w = st.pclReel->clType.wGetTypeMasque();
      if (m_bCompatible16) w = fb::wTypeEcrit16(w);
      clBloc << w;
      clBloc.SetTaillePartie(nMembre);
    }
    clBloc << static_cast<u32>(cl.m_clBases.nGetNbReel());
    // Unlike members, a slot without pclReel still gets an entry here, with an empty name. The
    // rank of an entry thus stays the index of the base, and the announced count holds.
    for (const auto& st : cl.m_clBases.tabReel) {
      const unsigned int nBase = clBloc.nReserveTaillePartie();
      __EcritChaineCompatibleAlgo16(clBloc, st.pclReel != nullptr ? st.pclReel->clGetNom().pszGet() : L"");
      clBloc.SetTaillePartie(nBase);
    }
    // Properties: each by its standard name and type word; one that does
    // not take part with an empty name and type 0.
    clBloc << static_cast<u32>(cl.m_clProprietes.nGetNbReel());
    // Properties are bound by position when read, so an entry that takes no part must keep its
    // place. Dropping it, as is done for members, would move all later properties down by one.
    for (const auto& st : cl.m_clProprietes.tabReel) {
      const unsigned int nPropriete = clBloc.nReserveTaillePartie();
      const CNomStandardPile clNom(st.pclReel != nullptr ? st.pclReel->sNom.c_str() : L"");
      __EcritChaineCompatibleAlgo16(clBloc, clNom.pszGetNomStandard());
      u16 w = st.pclReel != nullptr ? st.pclReel->clType.wGetTypeMasque() : 0;
      if (m_bCompatible16) w = fb::wTypeEcrit16(w);
      clBloc << w;
      clBloc.SetTaillePartie(nPropriete);
    }
    // Accessors: a collection (kinds 4, 8, 16, 17) by its standard name, any
    // other with an empty name.
    clBloc << static_cast<u32>(cl.m_clAccesseurs.nGetNbReel());
    for (const auto& st : cl.m_clAccesseurs.tabReel) {
      const unsigned int nAccesseur = clBloc.nReserveTaillePartie();
      // The kinds accepted here must stay the same as those for which vbSerialiseAccesseurDINO
      // writes a block. The reader takes an empty name to mean that the accessor has no data to
      // step over.
      const bool bEcrit = st.pclReel != nullptr && (st.pclReel->nGenre == 4 || st.pclReel->nGenre == 8 ||
                                                    st.pclReel->nGenre == 16 || st.pclReel->nGenre == 17);
      const CNomStandardPile clNom(bEcrit ? st.pclReel->sNom.c_str() : L"");
      __EcritChaineCompatibleAlgo16(clBloc, clNom.pszGetNomStandard());
      clBloc.SetTaillePartie(nAccesseur);
    }
    __EcritChaineCompatibleAlgo16(clBloc, cl.pszGetNomComplet());
    clBloc.SetTaillePartie(nSection);
  }
}

void CSerialiseBIN::__Recupere(CVJBuffer& clSortie) {
  // The descriptions go to a buffer of their own because the header states their size before their
  // bytes.
  CVJBuffer clClasses;
  __SerialiseDescriptionClasse(clClasses);
  // The signature, the two versions, a zero word and the two block sizes make up the 24 bytes of
  // kTAILLE_ENTETE. The class block and then the data block follow directly, in the order of their
  // sizes.
  clSortie.Set(fb::kSIGNATURE, 4);
  clSortie << (m_bCompatible16 ? fb::kVERSION_COMPAT16 : fb::kVERSION);
  clSortie << (m_bCompatible16 ? fb::kVERSION2_COMPAT16 : fb::kVERSION2);
  clSortie << static_cast<u32>(0);
  clSortie << static_cast<u32>(clClasses.dwGetSize());
  clSortie << static_cast<u32>(m_clDonnees.dwGetSize());
  if (clClasses.dwGetSize() != 0) clSortie.Set(clClasses.pGetBuffer(), static_cast<unsigned long>(clClasses.dwGetSize()));
  if (m_clDonnees.dwGetSize() != 0) {
    clSortie.Set(m_clDonnees.pGetBuffer(), static_cast<unsigned long>(m_clDonnees.dwGetSize()));
  }
}

bool CSerialiseBIN::vbRecupere(CGeneriqueObjet* pclDestination, CVM* pclVM, CXError* pclErreur) {
  if (pclDestination == nullptr) return false;
  CVJBuffer clSortie;
  __Recupere(clSortie);
  return pclDestination->vbAffecteBIN(clSortie.pGetBuffer(), static_cast<unsigned long>(clSortie.dwGetSize()), pclVM,
                                      pclErreur);
}

// ---- Class walk hooks ---------------------------------------------------------------------------------------

bool CSerialiseBIN::vbAvantSerialiseInstance(CKLClass* pclClasse) {
  // The call makes the description of pclClasse the current one, creating it if needed. The next
  // line reads the current description without a null check, so it may run only after this has
  // succeeded.
  if (!_bConstruitDescriptionClasse(pclClasse)) return false;
  m_clDonnees << fb::kCLA1 << static_cast<u32>(pclGetClasseCourante()->nGetNumero());
  return true;
}

void CSerialiseBIN::vApresSerialiseInstance(CKLClass*) { m_clDonnees << fb::kCLA2; }

bool CSerialiseBIN::vbSerialiseClasseBase(CKLClass* pclBase, const unsigned char* pbyBase, unsigned int nMode) {
  // Describing the base replaces the current description, so the derived class's one is kept here
  // and put back at the end. Without that, vbSerialiseMembre would look up later member indexes in
  // the base's description.
  CSerialiseClasse* pclCourante = pclGetClasseCourante();
  if (!_bConstruitDescriptionClasse(pclBase)) return false;
  m_clDonnees << fb::kCLB1;
  const unsigned int nLongueur = m_clDonnees.nReserveTaillePartie();
  // Everything the base writes falls between the reserved length and SetTaillePartie. On failure
  // the length stays unfilled, so a false result has to end the whole walk; the same holds for the
  // array blocks below.
  if (!pclBase->bSerialiseRec(this, pbyBase, nMode)) return false;
  m_clDonnees.SetTaillePartie(nLongueur);
  m_clDonnees << fb::kCLB2;
  SetClasseCourante(pclCourante);
  return true;
}

bool CSerialiseBIN::vbAvantSerialiseMembre(CKLClass* pclClasse) {
  // A base level's description was current while its part was written.
  return _bConstruitDescriptionClasse(pclClasse);
}

bool CSerialiseBIN::vbSerialiseMembre(CKLClass*, int nMembre, const unsigned char* pbyMembre) {
  CSerialiseClasse* pcl = pclGetClasseCourante();
  // The index is looked up in the current description, not in the class passed in, so
  // vbAvantSerialiseMembre must have run for the right class. A member that takes no part has no
  // pclReel and gives false.
  const auto* pst = pcl != nullptr ? pcl->m_clMembres.pstGetReel(nMembre) : nullptr;
  if (pst == nullptr || pst->pclReel == nullptr) return false;
  const CTypeCommun& clType = pst->pclReel->clType;
  // With a count of 1 the size is not used to step to a next value, but it still matters: the
  // fixed 8-bit texts, types 22 and 23, take their length or their bound from it.
  return __bSerialise(pbyMembre, clType, 1, static_cast<unsigned long>(clType.nGetSize()));
}

// ---- Arrays ---------------------------------------------------------------------------------------------------

bool CSerialiseBIN::vbSerialiseTableau(CObjetTableau* pclTableau, unsigned char* pbyElements, int) {
  if (pclTableau == nullptr) return false;
  // Elements in the array's own storage go through the access check of __SerialiseTableau. For
  // elements held elsewhere, the array object serves only as a description of dimensions and
  // element type.
  if (pbyElements == nullptr || pbyElements == pclTableau->pbyGetStockage()) return __SerialiseTableau(pclTableau);
  return __SerialiseTableauFixe(*pclTableau, pbyElements);
}

void CSerialiseBIN::__SerialiseType(const CTypeCommun& clType) {
  // Only the word written to the stream is mapped in compatibility-16 mode. The elements that
  // follow are still encoded by the unmapped type, since the callers pass clType itself to
  // __bSerialise.
  u16 w = clType.wGetTypeMasque();
  if (m_bCompatible16) w = fb::wTypeEcrit16(w);
  m_clDonnees << w;
}

bool CSerialiseBIN::__SerialiseTableauFixe(const CKLCommunArray& clDescription, const unsigned char* pbyElements) {
  m_clDonnees << fb::kTAB1;
  const unsigned int nLongueur = m_clDonnees.nReserveTaillePartie();
  const int nNbDim = clDescription.nGetNbDim();
  m_clDonnees << static_cast<u32>(nNbDim);
  // The product starts at 1 only when there is a dimension. Dimensions 3 and 4 give 12 elements;
  // no dimension, or one that is zero or negative, gives 0, and the block then ends after the type
  // word.
  i64 nNombre = nNbDim > 0 ? 1 : 0;
  for (int i = 0; i < nNbDim; ++i) {
    const int n = clDescription.nGetDim(i);
    m_clDonnees << static_cast<u32>(n);
    nNombre *= n > 0 ? n : 0;
  }
  const CTypeCommun& clType = clDescription.clGetTypeElement();
  __SerialiseType(clType);
  if (nNombre > 0 && !__bSerialise(pbyElements, clType, static_cast<int>(nNombre),
                                   static_cast<unsigned long>(clDescription.nGetTailleElement()))) {
    return false;
  }
  m_clDonnees.SetTaillePartie(nLongueur);
  m_clDonnees << fb::kTAB2;
  return true;
}

bool CSerialiseBIN::__SerialiseTableau(CObjetTableau* pclTableau) {
  // The length 6 is written by hand: 4 bytes for the dimension count and 2 for the type word. Like
  // the lengths filled by SetTaillePartie, it counts neither itself nor the closing mark, so it
  // must change if the block's layout does.
  if (pclTableau == nullptr) {
    // No array: no dimension, no element.
    m_clDonnees << fb::kTAB1 << static_cast<u32>(6) << static_cast<u32>(0) << static_cast<u16>(0) << fb::kTAB2;
    return true;
  }
  // Declared at method level so that what the access check puts in it lasts until the elements
  // have been written, on the failure paths too.
  XISectionCritiqueRelease clSection;
  if (CObjetTableau::s_eValideAcces(pclTableau, 1, clSection, m_pclVM, m_pclErreur) != 0) return false;
  m_clDonnees << fb::kTAB1;
  const unsigned int nLongueur = m_clDonnees.nReserveTaillePartie();
  const int nNbDim = pclTableau->nGetNbDim();
  m_clDonnees << static_cast<u32>(nNbDim);
  for (int i = 0; i < nNbDim; ++i) m_clDonnees << static_cast<u32>(pclTableau->nGetDim(i));
  const CTypeCommun& clType = pclTableau->clGetTypeElement();
  __SerialiseType(clType);
  const int nNombre = pclTableau->nGetNbElement();
  if (nNombre > 0 && !__bSerialise(pclTableau->pbyGetStockage(), clType, nNombre,
                                   static_cast<unsigned long>(pclTableau->nGetTailleElement()))) {
    return false;
  }
  m_clDonnees.SetTaillePartie(nLongueur);
  m_clDonnees << fb::kTAB2;
  return true;
}

// ---- Values -------------------------------------------------------------------------------------------------

bool CSerialiseBIN::__bSerialise(const unsigned char* pby, const CTypeCommun& clType, int nNombre,
                                 unsigned long nTaille) {
  const u16 w = clType.wGetTypeMasque();
  const u32 dwExtra = clType.dwGetExtra();
  CVJBuffer& cl = m_clDonnees;
  // The choice is made in two steps: first on the whole type word, for kinds held through an
  // object, then on its low byte alone. A kind that needs its upper bits to be recognised has to
  // be settled in this first switch.
  switch (w) {
    case CTypeCommun::kTYPE_TABLEAU_DYN:
    case 112:
      // One value: the array held by the first.
      return __SerialiseTableau(static_cast<CObjetTableau*>(CMemoireKL::s_pLitPointeur(pby)));
    case CTypeCommun::kTYPE_STRUCTURE_DYN:
      for (int i = 0; i < nNombre; ++i, pby += nTaille) {
        if (!__SerialiseStructureDynamique(pby)) return false;
      }
      return true;
    case CTypeCommun::kTYPE_INSTANCE_DYN:
    case CTypeCommun::kTYPE_INSTANCE_PTR:
      break;
    // The low byte 0x6F is 111, so this word gets the same encoding as case 111 below. It is named
    // here so that it is settled before the dynamic flag is tested.
    case 0x106F:
      for (int i = 0; i < nNombre; ++i, pby += nTaille) {
        if (!__bSerialiseObjetDINO(static_cast<CObjetDINO*>(CMemoireKL::s_pLitPointeur(pby)))) return false;
      }
      return true;
    default:
      // Without this test the low byte would select the encoding of a plain value, and the pointer
      // in the slot would be written as if it were the data. The zero is written once for the
      // whole request, not once per value.
      if ((w & CTypeCommun::kFLAG_DYNAMIQUE) != 0) {
        // Another value held through a counted object: no encoding.
        if (!m_bCompatible16) cl << static_cast<u32>(0);
        return true;
      }
      break;
  }
  switch (w & 0xFF) {
    case 1: case 2: case 6: case 3: case 7: case 4: case 8: case 11: case 5: case 9: case 12: case 26: case 27:
    case 10: case 14: case 150:
      __SerialiseNumerique(pby, static_cast<u16>(w & 0xFF), nNombre, nTaille);
      return true;
    case 128: case 129:
      __SerialiseDateTimeA(pby, static_cast<u16>(w & 0xFF), nNombre, nTaille);
      return true;
    case 151:
      for (int i = 0; i < nNombre; ++i, pby += nTaille) __bSerialiseRectangle(pby);
      return true;
    case 13: {
      // The second byte of dwExtra is the precision and the low byte is stored after it: 0x0A02
      // writes 10, then 2. The table mg_PToN is indexed only for precisions from 1 to
      // kPRECISION_MAX; any other takes the fixed size, while the precision byte is still written
      // as it stands.
      const u32 nPrecision = (dwExtra >> 8) & 0xFF;
      const int nOctets = nPrecision == 0 || nPrecision > fb::kPRECISION_MAX
                              ? static_cast<int>(fb::kTAILLE_DECIMAL_PSB)
                              : IDecimal::mg_PToN[nPrecision];
      for (int i = 0; i < nNombre; ++i, pby += nTaille) {
        cl << static_cast<u8>(nPrecision) << static_cast<u8>(dwExtra & 0xFF);
        cl.Set(pby, static_cast<unsigned long>(nOctets));
      }
      return true;
    }
    case 16: case 81:
      for (int i = 0; i < nNombre; ++i, pby += nTaille) {
        std::u16string s;
        if ((w & 0xFF) == 81) {
          wchar_t c;
          std::memcpy(&c, pby, sizeof c);
          AjouteUTF16(s, c);
        } else if (dwExtra == 0) {
          const auto* psz = static_cast<const wchar_t*>(CMemoireKL::s_pLitPointeur(pby));
          const std::size_t n = psz != nullptr ? strblock::Header(psz)->nLength / sizeof(wchar_t) : 0;
          for (std::size_t j = 0; j < n; ++j) AjouteUTF16(s, psz[j]);
        } else {
          // A fixed buffer inside other memory: read unaligned.
          for (std::size_t j = 0; j < dwExtra; ++j) {
            wchar_t c;
            std::memcpy(&c, pby + j * sizeof(wchar_t), sizeof c);
            if (c == 0) break;
            AjouteUTF16(s, c);
          }
        }
        // The count is in UTF-16 units, neither characters nor bytes: U+1F600 alone is announced
        // as 2 and takes 4 bytes. __SerialiseChaineUnicodeVariant announces bytes instead, so the
        // two forms cannot be exchanged.
        cl << fb::kMARQUEUR_UNICODE << static_cast<u32>(s.size());
        if (!s.empty()) cl.Set(s.data(), static_cast<unsigned long>(s.size() * 2));
      }
      return true;
    case 17: case 19: case 21: case 22: case 23:
      for (int i = 0; i < nNombre; ++i, pby += nTaille) {
        const unsigned char* p = pby;
        std::size_t n = 0;
        switch (w & 0xFF) {
          case 17: n = 1; break;
          case 19:
            if (dwExtra == 0) {
              p = static_cast<const unsigned char*>(CMemoireKL::s_pLitPointeur(pby));
              n = p != nullptr ? strblock::Header(p)->nLength : 0;
            } else {
              n = nLongueurBornee(pby, dwExtra);
            }
            break;
          // The first byte is the length and the text starts after it: the bytes 3, a, b, c write
          // a length of 3 and then a, b, c.
          case 21: n = pby[0]; p = pby + 1; break;
          case 22: n = nTaille; break;
          default: n = nLongueurBornee(pby, nTaille); break;
        }
        // The zero word stands where the wide text puts kMARQUEUR_UNICODE, and the length follows
        // it in both forms.
        cl << static_cast<u32>(0) << static_cast<u32>(n);
        if (n != 0) cl.Set(p, static_cast<unsigned long>(n));
      }
      return true;
    case 24:
      __SerialiseDateW(pby, nNombre, nTaille);
      return true;
    case 25:
      __SerialiseTimeW(pby, nNombre, nTaille);
      return true;
    case 28:
      for (int i = 0; i < nNombre; ++i, pby += nTaille) {
        if (dwExtra == 0) {
          const auto* p = static_cast<const unsigned char*>(CMemoireKL::s_pLitPointeur(pby));
          const u32 n = p != nullptr ? strblock::Header(p)->nLength : 0;
          cl << n;
          if (n != 0) cl.Set(p, n);
        } else {
          // A fixed binary buffer is written in full, whatever it holds. No end is searched for,
          // because a zero byte is data here and not a terminator.
          cl << dwExtra;
          cl.Set(pby, dwExtra);
        }
      }
      return true;
    case 34: {
      // The element count and types come from the array description attached to the type. Without
      // one the extent of the value is unknown, so the write fails instead of leaving a gap.
      const auto* pclDescription = dynamic_cast<const CKLCommunArray*>(clType.pclGetTypeStructure());
      if (pclDescription == nullptr) return false;
      for (int i = 0; i < nNombre; ++i, pby += nTaille) {
        if (!__SerialiseTableauFixe(*pclDescription, pby)) return false;
      }
      return true;
    }
    case 36:
      for (int i = 0; i < nNombre; ++i, pby += nTaille) __SerialiseStructureStatique(pby, clType);
      return true;
    case 37:
      for (int i = 0; i < nNombre; ++i, pby += nTaille) {
        if (!__SerialiseInstanceClasse(static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pby)))) return false;
      }
      return true;
    case 31:
      for (int i = 0; i < nNombre; ++i, pby += nTaille) {
        if (!__bSerialiseVariant(pby)) return false;
      }
      return true;
    case 62:
      return __SerialiseTableauAssociatif(static_cast<CObjetAssociatif*>(CMemoireKL::s_pLitPointeur(pby)));
    case 113:
      return __SerialiseConteneur(static_cast<CObjetConteneur*>(CMemoireKL::s_pLitPointeur(pby)));
    case 111: case 133:
      for (int i = 0; i < nNombre; ++i, pby += nTaille) {
        if (!__bSerialiseObjetDINO(static_cast<CObjetDINO*>(CMemoireKL::s_pLitPointeur(pby)))) return false;
      }
      return true;
    case 30:
      for (int i = 0; i < nNombre; ++i, pby += nTaille) __SerialiseMemoImage(pby);
      return true;
    case 135: case 136:
      for (int i = 0; i < nNombre; ++i, pby += nTaille) {
        __bSerialiseEnumerationCombinaison(pby, static_cast<u16>(w & 0xFF));
      }
      return true;
    default:
      // No encoding: an empty sized block for readers of version 6.
      if (!m_bCompatible16) cl << static_cast<u32>(0);
      return true;
  }
}

// ---- Encoders by kind -------------------------------------------------------------------------------------

void CSerialiseBIN::__SerialiseNumerique(const unsigned char* pby, u16 wType, int nNombre, unsigned long nTaille) {
  CVJBuffer& cl = m_clDonnees;
  switch (wType) {
    case 1:
      // A boolean is held in 4 bytes, written as one.
      for (int i = 0; i < nNombre; ++i, pby += nTaille) {
        // Any non-zero value is brought to 1, so the stream holds only 0 or 1 even when memory
        // holds, say, 0xFFFFFFFF.
        u32 n;
        std::memcpy(&n, pby, 4);
        cl << static_cast<u8>(n != 0 ? 1 : 0);
      }
      return;
    case 14:
      // Pointer-sized: all 64 bits into the i64.
      for (int i = 0; i < nNombre; ++i, pby += nTaille) {
        u64 n;
        std::memcpy(&n, pby, 8);
        cl << n;
      }
      return;
    default: {
      unsigned long n = 0;
      switch (wType) {
        case 2: case 6: n = 1; break;
        case 3: case 7: n = 2; break;
        case 4: case 8: case 11: n = 4; break;
        case 10: n = 10; break;
        default: n = 8; break;  // 5, 9, 12, 26, 27, 150
      }
      // The n bytes written and the nTaille bytes stepped over are independent: a 4-byte number in
      // slots 16 bytes apart writes 4 bytes each time and none of what lies between.
      for (int i = 0; i < nNombre; ++i, pby += nTaille) cl.Set(pby, n);
      return;
    }
  }
}

void CSerialiseBIN::__SerialiseDateW(const unsigned char* pby, int nNombre, unsigned long nTaille) {
  // 9 wide characters (with the terminator): their low bytes.
  for (int i = 0; i < nNombre; ++i, pby += nTaille) {
    // Keeping one byte per character gives 9 bytes, the same stream size as the 8-bit date, type
    // 128. The character '2' becomes 0x32. The time below gives 10 in the same way, like type 129.
    for (std::size_t j = 0; j < 9; ++j) {
      wchar_t c;
      std::memcpy(&c, pby + j * sizeof(wchar_t), sizeof c);
      m_clDonnees << static_cast<u8>(c & 0xFF);
    }
  }
}

void CSerialiseBIN::__SerialiseTimeW(const unsigned char* pby, int nNombre, unsigned long nTaille) {
  for (int i = 0; i < nNombre; ++i, pby += nTaille) {
    for (std::size_t j = 0; j < 10; ++j) {
      wchar_t c;
      std::memcpy(&c, pby + j * sizeof(wchar_t), sizeof c);
      m_clDonnees << static_cast<u8>(c & 0xFF);
    }
  }
}

void CSerialiseBIN::__SerialiseDateTimeA(const unsigned char* pby, u16 wType, int nNombre, unsigned long nTaille) {
  const unsigned long n = wType == 128 ? 9 : 10;
  for (int i = 0; i < nNombre; ++i, pby += nTaille) m_clDonnees.Set(pby, n);
}

bool CSerialiseBIN::__bSerialiseRectangle(const unsigned char* pby) {
  m_clDonnees.Set(pby, 16);
  return true;
}

void CSerialiseBIN::__SerialiseChaineUnicodeVariant(const wchar_t* psz, unsigned long n) {
  std::u16string s;
  // The null test is part of the loop condition, so a null text writes a byte count of 0 and
  // nothing more, even if n is not 0.
  for (unsigned long i = 0; psz != nullptr && i < n; ++i) AjouteUTF16(s, psz[i]);
  m_clDonnees << static_cast<u32>(s.size() * 2);
  if (!s.empty()) m_clDonnees.Set(s.data(), static_cast<unsigned long>(s.size() * 2));
}

bool CSerialiseBIN::__bSerialiseEnumerationCombinaison(const unsigned char* pby, u16 wType) {
  CXYString<wchar_t> clTexte;
  // An enumeration is turned into text from the slot itself, while a combination is reached
  // through the pointer the slot holds.
  if (wType == 135) {
    CEnumerationExecCommun::s_ConstruitChaine(pby, clTexte, nullptr);
  } else {
    CCombinaisonExecCommun::__s_ConstruitChaine(static_cast<const CObjetCombinaison*>(CMemoireKL::s_pLitPointeur(pby)),
                                                clTexte, L"+", L"");
  }
  // u32 L, u32 n, n wide characters of 4 bytes.
  const u32 n = static_cast<u32>(clTexte.nGetLongueur());
  // The first length covers the count and the characters but not itself: a text of 3 characters
  // writes 16, then 3, then 12 bytes. Each character is widened to 4 bytes as it is, with no split
  // into surrogates.
  m_clDonnees << static_cast<u32>(4 + 4 * n) << n;
  for (u32 i = 0; i < n; ++i) m_clDonnees << static_cast<u32>(clTexte.pszGet()[i]);
  return true;
}

void CSerialiseBIN::__SerialiseMemoImage(const unsigned char* pby) {
  const auto* pclMemo = static_cast<const CKLMemoImage*>(CMemoireKL::s_pLitPointeur(pby));
  CVJBuffer& cl = m_clDonnees;
  const unsigned int nLongueur = cl.nReserveTaillePartie();
  const wchar_t* pszNom = pclMemo != nullptr ? pclMemo->pszGetNomImage() : nullptr;
  // A name takes precedence: when there is one, the image data is not written, even if the memo
  // holds some too.
  if (pszNom != nullptr) {
    std::u16string s;
    for (const wchar_t* p = pszNom; *p != 0; ++p) AjouteUTF16(s, *p);
    cl << static_cast<u16>(fb::kMEMO_IMAGE_NOM) << fb::kMARQUEUR_UNICODE << static_cast<u32>(s.size());
    if (!s.empty()) cl.Set(s.data(), static_cast<unsigned long>(s.size() * 2));
  } else if (pclMemo != nullptr &&
             (!pclMemo->clGetBinData().bEstVide() || (pclMemo->dwGetEtat() & CKLMemoImage::kETAT_BINDATA) != 0)) {
    // Reached also with no data at all when kETAT_BINDATA is set, which keeps a memo with empty
    // data distinct from an empty memo. No byte count is stored: the data's size is the block
    // length less the 2 bytes of the kind, so 100 bytes of data make a block of 102.
    const CKLBIN& clDonnees = pclMemo->clGetBinData();
    cl << static_cast<u16>(fb::kMEMO_IMAGE_DONNEES);
    if (clDonnees.nGetTaille() != 0) cl.Set(clDonnees.pbyGet(), static_cast<unsigned long>(clDonnees.nGetTaille()));
  } else {
    cl << static_cast<u16>(fb::kMEMO_IMAGE_VIDE);
  }
  cl.SetTaillePartie(nLongueur);
}

bool CSerialiseBIN::__SerialiseInstanceClasse(CInstanceClasse* pclInstance) {
  // An instance that is destroyed or in error is written as no instance, and the result is still
  // true, so one dead reference does not stop the rest of the walk.
  if (pclInstance == nullptr || pclInstance->pclGetClasse() == nullptr ||
      (pclInstance->dwGetEtat() & (CInstanceClasse::kETAT_DETRUIT | CInstanceClasse::kETAT_ERREUR)) != 0) {
    m_clDonnees << fb::kREFERENCE_NULLE;
    return true;
  }
  // Only a number goes into the stream here; the members are written in the instance's own record.
  // Two references to one instance thus share a number, and instances that refer to each other do
  // not recurse without end.
  CSerialiseInstance* pcl = _pclSerialiseInstance(pclInstance, pclInstance->pclGetClasse(), 0);
  if (pcl == nullptr) return false;
  // Only a record that does not yet designate an instance is attached, so a later reference to the
  // same instance leaves the first attachment alone.
  if (!pcl->bDesigne()) pcl->SetInstanceClasse(pclInstance, CManipuleInstance::kREFERENCE_FORTE);
  m_clDonnees << pcl->nGetNumero();
  return true;
}

bool CSerialiseBIN::__SerialiseStructureDynamique(const unsigned char* pby) {
  auto* pcl = static_cast<CObjetStructureDynamique*>(CMemoireKL::s_pLitPointeur(pby));
  // No structure and a structure that could not be registered both leave pclInstance null. The
  // next test tells them apart: the first writes the null reference, the second fails.
  CSerialiseInstance* pclInstance = pcl != nullptr ? _pclSerialiseStructureDynamique(pcl) : nullptr;
  if (pcl != nullptr && pclInstance == nullptr) return false;
  m_clDonnees << (pclInstance != nullptr ? pclInstance->nGetNumero() : fb::kREFERENCE_NULLE);
  return true;
}

bool CSerialiseBIN::__SerialiseStructureStatique(const unsigned char* pby, const CTypeCommun& clType) {
  auto* pclClasse = dynamic_cast<CKLClass*>(clType.pclGetTypeStructure());
  CSerialiseInstance* pcl = pclClasse != nullptr ? _pclSerialiseStructureStatique(pby, pclClasse) : nullptr;
  // A structure that cannot be registered writes nothing.
  if (pcl != nullptr) m_clDonnees << pcl->nGetNumero();
  return true;
}

}  // namespace vj
