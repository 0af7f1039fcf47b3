/*
 * Reads and writes the block that gives an element its name, number, declared types, attributes
 * and string compatibility. Reading goes strictly forward through nested sections, and each
 * section's end is checked against the one enclosing it before its fields are trusted as bounds.
 * The small x helpers throw a private exception on damage, which the public reader turns into a
 * plain false. The writer emits the same sequence, closing each section after its contents.
 */
#include "vm/context/InformationCode.h"

#include <cstdlib>

#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "util/strings/StringMap.h"
#include "vm/classes/CGestPOO.h"
#include "vm/context/CElementExecution.h"
#include "vm/types/CAttributCommun.h"

namespace vj::informationcode {

namespace {

constexpr unsigned int kCP_1252 = 1252;

// A damaged block: the reading stops here.
struct SBlocEndommage {};

// Throwing lets the helpers below return the value they read, without a status to test at each
// call.
void xVerifie(bool b) {
  if (!b) throw SBlocEndommage{};
}

// Opens a section at the cursor; its end, inside the enclosing end.
unsigned int xDebutSection(CVJBuffer& cl, u64 nFinEnglobante) {
  xVerifie(cl.dwGetOffset() + 4 <= nFinEnglobante);
  unsigned int nLongueur = 0;
  const unsigned int nFin = CVJBufferMark::s_dwReadBeginMark(&cl, &nLongueur);
  // The length counts its own four bytes, so 4 is an empty section and anything less is damage. A
  // section at offset 100 with length 20 ends at 120, which must not pass the enclosing end.
  xVerifie(nLongueur >= 4 && nFin <= nFinEnglobante);
  return nFin;
}

u32 xU32(CVJBuffer& cl, u64 nFin) {
  xVerifie(cl.dwGetOffset() + 4 <= nFin);
  u32 n = 0;
  cl >> n;
  return n;
}

u16 xU16(CVJBuffer& cl, u64 nFin) {
  xVerifie(cl.dwGetOffset() + 2 <= nFin);
  u16 n = 0;
  cl >> n;
  return n;
}

void xChaine(CVJBuffer& cl, CTString& s, u64 nFin) {
  // A string's size is known only once it is read, so the end is checked afterwards, unlike the
  // fixed-size integers.
  xVerifie(cl.bReadString(s, CVJBuffer::MTS_LECTURE, kCP_1252) && cl.dwGetOffset() <= nFin);
}

bool bLit(CVJBufferMark& cl, CElementExecution& clElement, CGestPOO* pclGestPOO) {
  const u64 nTaille = cl.dwGetSize();
  // 1. Header (its extra bytes skipped by the header reader).
  unsigned int nVersion = 0, nVersionLecteur = 0;
  if (CVJBufferMark::s_nReadEntete(&cl, kVERSION_LECTEUR, kVERSION_MIN, &nVersion, &nVersionLecteur) != 0) {
    return false;
  }
  // 2. Outer section and the name.
  const unsigned int nFinBloc = xDebutSection(cl, nTaille);
  if (xU32(cl, nFinBloc) != kMARQUE_NOM) return false;
  const unsigned int nFinNom = xDebutSection(cl, nFinBloc);
  // Name and number go straight into the element, so a block refused further on leaves them there.
  xChaine(cl, clElement.m_clNomLogique, nFinNom);
  if (wchar_t* psz = STR_pszCreateStandard(clElement.m_clNomLogique.pszGet()); psz != nullptr) {
    clElement.m_clNomLogiqueStandard = psz;
    // The standard form is a separate allocation that this function must free once it is copied;
    // if it is null, the element's field is left as it was.
    std::free(psz);
  }
  clElement.m_nNumero = xU32(cl, nFinNom);
  CVJBufferMark::s_ReadEndMark(&cl, nFinNom);
  // 3. Types.
  if (xU32(cl, nFinBloc) != kMARQUE_TYPES) return false;
  const u32 nNbType = xU32(cl, nFinBloc);
  // The 64-bit product keeps a huge count from wrapping: 0x40000001 times 4 would be 4 in 32 bits.
  // With 40 bytes left, at most 10 types pass. The subtraction cannot go below zero, since reading
  // the count checked the cursor against the same end.
  xVerifie(static_cast<u64>(nNbType) * kTAILLE_TYPE_MIN <= nFinBloc - cl.dwGetOffset());
  for (u32 i = 0; i < nNbType; ++i) {
    const unsigned int nFinType = xDebutSection(cl, nFinBloc);
    CTString sNom;
    xChaine(cl, sNom, nFinType);
    const u16 nType = xU16(cl, nFinType);
    if (nType == kTYPE_STRUCTURE || nType == kTYPE_ENUMERATION || nType == kTYPE_COMBINAISON) {
      // The class manager is needed only for the three described kinds; a block with just other
      // kinds is read without one.
      if (pclGestPOO == nullptr) return false;
      // The description may not read past its section: a copy bounded to it.
      CVJBufferMark clType;
      const u64 nReste = nFinType - cl.dwGetOffset();
      clType.Set(cl.pGetBuffer() + cl.dwGetOffset(), static_cast<unsigned long>(nReste));
      // Filling the copy moves its cursor, so it is rewound before the description is read.
      clType.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
      bool bOk = false;
      if (nType == kTYPE_COMBINAISON) {
        bOk = pclGestPOO->bDecritCombinaison(sNom.pszGet(), &clElement, clType);
      } else if (nType == kTYPE_ENUMERATION) {
        bOk = pclGestPOO->bDecritEnumeration(sNom.pszGet(), &clElement, clType);
      } else {
        bOk = pclGestPOO->bDecritStructure(sNom.pszGet(), &clElement, clType, static_cast<u32>(nReste));
      }
      if (!bOk) return false;
    }
    // The description was read from the copy, so the main cursor still stands after the kind; this
    // moves it to the next type and also skips the contents of other kinds.
    CVJBufferMark::s_ReadEndMark(&cl, nFinType);
  }
  // 4. Attributes and compatibility.
  if (nVersion >= 2) {
    if (xU32(cl, nFinBloc) != kMARQUE_ATTRIBUTS) return false;
    // The list is not told where the block ends, so the cursor is checked once it has been read.
    if (!clElement.m_clAttributs.bDeserialise(cl) || cl.dwGetOffset() > nFinBloc) return false;
    if (nVersion >= 3) {
      clElement.m_clCompat.Deserialise(cl);
      xVerifie(cl.dwGetOffset() <= nFinBloc);
    }
  }
  // Going to the recorded end passes over fields that a newer version may have added after those
  // read here.
  CVJBufferMark::s_ReadEndMark(&cl, nFinBloc);
  return true;
}

}  // namespace

bool bLitInformationCode(CVJBufferMark& cl, CElementExecution& clElement, CGestPOO* pclGestPOO) {
  // Set before reading, so versions 1 and 2, and a block refused before its own setting is read,
  // end with this value.
  clElement.m_clCompat = CCompatAnsiUnicode::Version16;
  try {
    return bLit(cl, clElement, pclGestPOO);
  } catch (const SBlocEndommage&) {
  } catch (const CXError&) {
  }
  return false;
}

void EcritInformationCode(CVJBufferMark& cl, u32 nVersion, u32 nVersionLecteur, const wchar_t* pszNom, u32 nNumero,
                          const std::vector<STTypeEcrit>& tabTypes, const CListeAttributCommun* pclAttributs,
                          const CCompatAnsiUnicode& clCompat) {
  CVJBufferMark::s_WriteEntete(&cl, nVersion, nVersionLecteur);
  // Each begin mark returns a position that the matching end mark needs, so the sections must be
  // closed innermost first.
  const unsigned int nBloc = CVJBufferMark::s_dwWriteBeginMark(&cl);
  cl << kMARQUE_NOM;
  const unsigned int nNom = CVJBufferMark::s_dwWriteBeginMark(&cl);
  cl.SetString(pszNom);
  cl << nNumero;
  CVJBufferMark::s_WriteEndMark(&cl, nNom);
  cl << kMARQUE_TYPES;
  cl << static_cast<u32>(tabTypes.size());
  for (const STTypeEcrit& st : tabTypes) {
    const unsigned int nType = CVJBufferMark::s_dwWriteBeginMark(&cl);
    // Type names are written with code page 1252 to match the reader's xChaine.
    cl.SaveStringOldAnsi(st.sNom.c_str(), static_cast<int>(kCP_1252));
    cl << st.nType;
    if (!st.vDescription.empty()) cl.Set(st.vDescription.data(), static_cast<unsigned long>(st.vDescription.size()));
    CVJBufferMark::s_WriteEndMark(&cl, nType);
  }
  if (nVersion >= 2) {
    cl << kMARQUE_ATTRIBUTS;
    // Without a list an empty one is written, because the reader expects a list after the marker
    // from version 2.
    CListeAttributCommun clVide;
    (pclAttributs != nullptr ? *pclAttributs : clVide).Serialise(cl);
    if (nVersion >= 3) clCompat.Serialise(cl);
  }
  CVJBufferMark::s_WriteEndMark(&cl, nBloc);
}

}  // namespace vj::informationcode
