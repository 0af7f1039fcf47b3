// The binary reader: the container check, the class descriptions, the
// instance records (each found by its number), member binding by name,
// skipping and conversion. Every read is bounded by the data block.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "include/IDecimal.h"
#include "util/errors/CXError.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "util/strings/StrBlock.h"
#include "util/strings/StringCompare.h"
#include "util/values/CDecimal.h"
#include "util/values/CKLMemoImage.h"
#include "vm/Source/CVM.h"
#include "vm/Source/Conversion.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/arrays/CObjetConteneur.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/classes/CKLClass.h"
#include "vm/context/CContexteExecution.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/serialise/CMemoireSerialisation.h"
#include "vm/serialise/CSerialiseBIN.h"
#include "vm/serialise/FormatBIN.h"
#include "vm/components/CClasseDINO.h"
#include "vm/types/CCombinaisonExec.h"
#include "vm/types/CEnumerationExec.h"
#include "vm/types/CKLCommunArray.h"
#include "vm/types/CMemoireKL.h"

namespace vj {

namespace fb = formatbin;

namespace {

// The copy lets the word be read at any address, aligned or not, in the byte order of the machine.
u32 nLitU32(const unsigned char* p) {
  u32 n;
  std::memcpy(&n, p, 4);
  return n;
}

}  // namespace

// Gives the stored size of a decimal with its precision and scale bytes. The table is indexed only
// from 1 to the maximum precision; 0 and larger values take the full mantissa size.
u64 CSerialiseBIN::__s_nGetTailleNumerique(u8 nPrecision) {
  return 2 + (nPrecision == 0 || nPrecision > fb::kPRECISION_MAX ? fb::kTAILLE_DECIMAL_PSB
                                                                 : static_cast<u64>(IDecimal::mg_PToN[nPrecision]));
}

// ---- Bounded reads ------------------------------------------------------------------------------------------

bool CSerialiseBIN::__bLit(u64& nPosition, void* p, u64 n) const {
  // The comparison is made on what is left, since nPosition + n could wrap. With 10 bytes of data
  // and nPosition at 8, a request for 4 is refused and nPosition stays at 8.
  if (nPosition > m_nTailleDonnees || n > m_nTailleDonnees - nPosition) return false;
  if (n != 0) std::memcpy(p, m_pbyDonnees + nPosition, static_cast<std::size_t>(n));
  nPosition += n;
  return true;
}

// The position has moved past the word even when the mark differs, so a caller that wants to try
// something else has to keep its own copy.
bool CSerialiseBIN::__bVerifieMarque(u64& nPosition, u32 nMarque) const {
  u32 n = 0;
  return __bLitU32(nPosition, n) && n == nMarque;
}

// ---- Loading ------------------------------------------------------------------------------------------------

bool CSerialiseBIN::vbRenseigne(CGeneriqueObjet* pclSource, CVM* pclVM, CXError* pclErreur) {
  // The source object supplies the bytes and bRenseigne checks them. They are not copied on the
  // way, so the buffer has to stay valid while this reader is in use.
  if (pclSource == nullptr) return false;
  const unsigned char* pby = nullptr;
  unsigned long n = 0;
  if (!pclSource->vbRecupereBIN(&pby, &n, pclVM, pclErreur)) return false;
  return bRenseigne(pby, n, pclErreur);
}

// Checks the size before it looks at the signature, so a short block is never read past its end.
// On success pby is moved behind the header and m_nVersion is set; that version later decides
// which lists a class description contains.
bool CSerialiseBIN::__bLitEntete(const unsigned char*& pby, unsigned long nTaille) {
  if (pby == nullptr || nTaille < fb::kTAILLE_ENTETE || std::memcmp(pby, fb::kSIGNATURE, 4) != 0) return false;
  const u32 nVersion = nLitU32(pby + fb::kOFFSET_VERSION);
  const u32 nVersion2 = nLitU32(pby + fb::kOFFSET_VERSION2);
  if (nVersion == 0 || nVersion2 >= fb::kVERSION2_LIMITE) return false;
  m_nVersion = nVersion;
  pby += fb::kTAILLE_ENTETE;
  return true;
}

bool CSerialiseBIN::bRenseigne(const unsigned char* pby, unsigned long nTaille, CXError* pclErreur) {
  const auto Invalide = [pclErreur] {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, kERREUR_INVALIDE);
    return false;
  };
  // The state is cleared before any check, so a refused block leaves no data to read instead of
  // the previous one.
  m_pbyDonnees = nullptr;
  m_nTailleDonnees = 0;
  m_nCurseur = 0;
  m_bLocalise = false;
  const unsigned char* pbyBloc = pby;
  if (!__bLitEntete(pbyBloc, nTaille)) return Invalide();
  // The sizes are taken from pby, which still points at the header, while pbyBloc has already
  // moved to the class descriptions.
  const u64 nClasses = nLitU32(pby + fb::kOFFSET_TAILLE_CLASSES);
  const u64 nDonnees = nLitU32(pby + fb::kOFFSET_TAILLE_DONNEES);
  // Added in 64 bits: the parts must add up to the length exactly.
  if (fb::kTAILLE_ENTETE + nClasses + nDonnees != static_cast<u64>(nTaille)) return Invalide();
  // The descriptions are read before the data is made available, because the instance records can
  // only be walked with the class layouts they give.
  if (!__bDeserialiseDescriptionClasse(pbyBloc, static_cast<u32>(nClasses))) return Invalide();
  // This points into the caller's block, right after the descriptions. Positions elsewhere in the
  // reader count from here.
  m_pbyDonnees = pbyBloc + nClasses;
  m_nTailleDonnees = nDonnees;
  return true;
}

bool CSerialiseBIN::__bDeserialiseDescriptionClasse(const unsigned char* pby, u32 nTaille) {
  // A block without descriptions is accepted and adds no class.
  if (nTaille == 0) return true;
  CVJBufferMark cl;
  cl.SetAll(pby, nTaille);
  cl.SetModeDeserialTString(CVJBuffer::MTS_LECTURE);
  return __bDeserialiseDescriptionClasse(cl);
}

namespace {

// A section's end inside the block: its u32 length, then its bytes.
bool bSectionDescription(CVJBuffer& cl, u64& nFin) {
  // The length is compared with what is left after its own word, so nFin never lies beyond the
  // buffer.
  u32 n = 0;
  if (!cl.Get(&n, 4) || n > cl.dwGetReste()) return false;
  nFin = cl.dwGetOffset() + n;
  return true;
}

// A name of a description, inside its section.
bool bNomDescription(CVJBuffer& cl, CTString& s, u64 nFin) {
  // The string read knows nothing of the section, so the offset is tested on both sides of it:
  // before, to refuse an empty section, and after, to refuse a name that runs over the end.
  return cl.dwGetOffset() < nFin && cl.bReadString(s, CVJBuffer::MTS_LECTURE, 1252) && cl.dwGetOffset() <= nFin;
}

// One list of a description: a count that the section can hold, then one
// section per element (a name, and a type word for members and properties;
// the rest of an element's section is ignored).
template <class TFlux>
bool bListeDescription(CVJBuffer& cl, TFlux& tabFlux, bool bType, u64 nFin) {
  // An element costs at least its 4-byte length, so 20 bytes left in the section allow 5 elements
  // at most. The offset is compared with nFin first, which keeps the subtraction from wrapping.
  u32 n = 0;
  if (!cl.Get(&n, 4) || cl.dwGetOffset() > nFin || n > (nFin - cl.dwGetOffset()) / 4) return false;
  tabFlux.SetNombre(static_cast<int>(n));
  for (u32 j = 0; j < n; ++j) {
    u64 nFinElement = 0;
    if (!bSectionDescription(cl, nFinElement) || nFinElement > nFin) return false;
    auto& clElement = tabFlux[static_cast<int>(j)];
    // An empty element section leaves the name empty but keeps the element's place in the list.
    // That is enough for bases and accessors; a typed list then fails for want of a type word.
    if (nFinElement > cl.dwGetOffset() && !bNomDescription(cl, clElement.clNom, nFinElement)) return false;
    // Some element types have no clType, so the code that fills it must not even be compiled for
    // them. bType then decides at run time for those that do.
    if constexpr (requires { clElement.clType; }) {
      if (bType) {
        u16 w = 0;
        if (nFinElement - cl.dwGetOffset() < 2 || !cl.Get(&w, 2)) return false;
        clElement.clType = CTypeCommun(fb::wTypeDescriptionLu(w));
      }
    }
    // Going to the element's own end steps over bytes that follow the name and type, so a longer
    // element does not disturb the next one.
    cl.Seek(static_cast<long>(nFinElement), CVJBuffer::BUFFER_SEEK_DEBUT);
  }
  return true;
}

}  // namespace

bool CSerialiseBIN::__bDeserialiseDescriptionClasse(CVJBufferMark& cl) {
  u32 nNombre = 0;
  if (!cl.Get(&nNombre, 4) || nNombre > cl.dwGetReste() / 4) return false;
  // A damaged block loads no description at all.
  std::vector<std::unique_ptr<CSerialiseClasse>> tabClasses;
  for (u32 i = 0; i < nNombre; ++i) {
    auto pclClasse = std::make_unique<CSerialiseClasse>();
    if (!__bDeserialiseDescriptionClasse(pclClasse.get(), cl)) return false;
    tabClasses.push_back(std::move(pclClasse));
  }
  // Ownership passes to the reader only now that the whole block has been read. On an earlier
  // return the vector frees the classes already built.
  for (auto& pcl : tabClasses) _AjouteClasse(std::move(pcl));
  return true;
}

// The order is fixed: number, name, members, then the lists that the stream's version has, and
// last the full name. An added field has to go at the end, where the final seek of an older reader
// will pass over it.
bool CSerialiseBIN::__bDeserialiseDescriptionClasse(CSerialiseClasse* pclClasse, CVJBufferMark& cl) {
  u64 nFin = 0;
  if (!bSectionDescription(cl, nFin)) return false;
  u32 nNumero = 0;
  CTString clNom;
  if (!cl.Get(&nNumero, 4) || !bNomDescription(cl, clNom, nFin)) return false;
  pclClasse->SetNumero(nNumero);
  // This first name stands in for the full one until the version is high enough to bring its own,
  // which then replaces it.
  pclClasse->SetNomComplet(clNom.pszGet());
  if (!bListeDescription(cl, pclClasse->m_clMembres.tabFlux, true, nFin)) return false;
  // A list is looked for only from the version that introduced it. Otherwise the next bytes would
  // be taken for a count and the rest of the description would be misread.
  if (m_nVersion >= fb::kVERSION_BASES && !bListeDescription(cl, pclClasse->m_clBases.tabFlux, false, nFin)) return false;
  if (m_nVersion >= fb::kVERSION_PROPRIETES) {
    if (!bListeDescription(cl, pclClasse->m_clProprietes.tabFlux, true, nFin) ||
        !bListeDescription(cl, pclClasse->m_clAccesseurs.tabFlux, false, nFin)) {
      return false;
    }
  }
  if (m_nVersion >= fb::kVERSION_NOM_COMPLET) {
    CTString clComplet;
    if (!bNomDescription(cl, clComplet, nFin)) return false;
    pclClasse->SetNomComplet(clComplet.pszGet());
  }
  // The section ends where its length says, whatever was read inside it.
  cl.Seek(static_cast<long>(nFin), CVJBuffer::BUFFER_SEEK_DEBUT);
  return true;
}

// ---- Skipping -----------------------------------------------------------------------------------------------

bool CSerialiseBIN::__bDecaleBloc(u64& nPosition, u32 nDebut, u32 nFin) const {
  // The content is not looked at, so nested blocks go by in one step. With the mark at 50 and a
  // length of 10, the content starts at 58, the end mark is at 68 and nPosition finishes at 72.
  u32 n = 0;
  if (!__bVerifieMarque(nPosition, nDebut) || !__bLitU32(nPosition, n)) return false;
  if (n > m_nTailleDonnees - nPosition) return false;
  nPosition += n;
  return __bVerifieMarque(nPosition, nFin);
}

// For each type this must advance by exactly what the matching reader consumes. Members and
// records are located by skipping those before them, so a difference of one byte would shift
// everything that follows.
bool CSerialiseBIN::__bDecale(u64& nPosition, const CTypeCommun& clType) const {
  const u16 w = clType.wGetTypeMasque();
  const auto Avance = [&](u64 n) {
    if (nPosition > m_nTailleDonnees || n > m_nTailleDonnees - nPosition) return false;
    nPosition += n;
    return true;
  };
  // These words are compared whole, before the second switch looks at the low byte alone.
  switch (w) {
    case CTypeCommun::kTYPE_TABLEAU_DYN: return __bDecaleBloc(nPosition, fb::kTAB1, fb::kTAB2);
    case CTypeCommun::kTYPE_STRUCTURE_DYN:
    case CTypeCommun::kTYPE_INSTANCE_DYN:
    case CTypeCommun::kTYPE_INSTANCE_PTR: return Avance(4);
    default:
      break;
  }
  switch (w & 0xFF) {
    case 1: case 2: case 6: return Avance(1);
    case 3: case 7: return Avance(2);
    // For 36 and 37 the 4 bytes are only the number of an instance record; the content of the
    // instance is elsewhere in the data.
    case 4: case 8: case 11: case 36: case 37: return Avance(4);
    case 5: case 9: case 12: case 14: case 26: case 27: case 150: return Avance(8);
    // Types 25 and 129 take 10 bytes here and 24 and 128 take 9, the counts
    // __bDeserialiseTypeSimple uses. Inside a variant, 24 and 25 are laid out differently, as 8 or
    // 9 bytes behind a count.
    case 10: case 25: case 129: return Avance(10);
    case 24: case 128: return Avance(9);
    case 151: return Avance(16);
    case 13: {
      u8 nPrecision = 0;
      // The precision is read through a copy of the position. Avance then counts from the start of
      // the value, which is why the precision and scale bytes are part of its size.
      u64 n = nPosition;
      if (!__bLit(n, &nPrecision, 1)) return false;
      if (nPrecision > fb::kPRECISION_MAX) return false;
      return Avance(nPrecision == 0 ? 2 + fb::kTAILLE_DECIMAL_PSB : 2u + IDecimal::mg_PToN[nPrecision]);
    }
    case 16: case 17: case 19: case 21: case 22: case 23: case 81: {
      u32 nMarqueur = 0, n = 0;
      if (!__bLitU32(nPosition, nMarqueur) || !__bLitU32(nPosition, n)) return false;
      // The count is in characters when the Unicode flag is set, so 5 characters advance by 10
      // bytes. It is widened before doubling, as a large count would overflow 32 bits.
      return Avance((nMarqueur & fb::kMARQUEUR_UNICODE) != 0 ? 2 * static_cast<u64>(n) : n);
    }
    case 28: case 30: case 135: case 136: {
      u32 n = 0;
      return __bLitU32(nPosition, n) && Avance(n);
    }
    case 31: return __bDecaleBloc(nPosition, fb::kVAR1, fb::kVAR2);
    case 34: case 112: return __bDecaleBloc(nPosition, fb::kTAB1, fb::kTAB2);
    case 62: return __bDecaleBloc(nPosition, fb::kASS1, fb::kASS2);
    case 113: return __bDecaleBloc(nPosition, fb::kC001, fb::kC002);
    case 111: case 133: {
      // 0x106F too: a reference, or the object's own block after 0xFFFFFFFE.
      u32 n = 0;
      if (!__bLitU32(nPosition, n)) return false;
      if (n != fb::kREFERENCE_SPECIFIQUE) return true;
      u32 nLongueur = 0;
      return __bVerifieMarque(nPosition, fb::kD102) && __bLitU32(nPosition, nLongueur) && Avance(nLongueur);
    }
    default:
      // A type with no case above has no bytes in older streams. From this version on it is
      // preceded by its length, so it can be passed over without being understood.
      if (m_nVersion < fb::kVERSION_BLOC_INCONNU) return true;
      {
        u32 n = 0;
        return __bLitU32(nPosition, n) && Avance(n);
      }
  }
}

bool CSerialiseBIN::__bDecalePointeurDonnees(const CTypeCommun& clType) { return __bDecale(m_nCurseur, clType); }
bool CSerialiseBIN::__bDecaleTableau() { return __bDecaleBloc(m_nCurseur, fb::kTAB1, fb::kTAB2); }
bool CSerialiseBIN::__bDecaleTableauAssociatif() { return __bDecaleBloc(m_nCurseur, fb::kASS1, fb::kASS2); }
bool CSerialiseBIN::__bDecaleConteneur() { return __bDecaleBloc(m_nCurseur, fb::kC001, fb::kC002); }
bool CSerialiseBIN::__bDecaleVariant() { return __bDecaleBloc(m_nCurseur, fb::kVAR1, fb::kVAR2); }
bool CSerialiseBIN::__bDecaleDINO() { return __bDecale(m_nCurseur, CTypeCommun(111)); }

// The base blocks come first and go by their length, with no need for the base's own description.
// The members have no common length and are skipped one by one by type.
bool CSerialiseBIN::__bDecaleNiveau(u64& nPosition, const CSerialiseClasse& clClasse) const {
  for (int i = 0; i < clClasse.m_clBases.tabFlux.nGetNombre(); ++i) {
    if (!__bDecaleBloc(nPosition, fb::kCLB1, fb::kCLB2)) return false;
  }
  for (int i = 0; i < clClasse.m_clMembres.tabFlux.nGetNombre(); ++i) {
    if (!__bDecale(nPosition, clClasse.m_clMembres.tabFlux[i].clType)) return false;
  }
  return true;
}

// A record has no length of its own, so its end can be found only through the class description
// that its number names. An unknown class therefore stops the walk.
bool CSerialiseBIN::__bDecaleInstance(u64& nPosition) const {
  u32 nMarque = 0, nClasse = 0;
  if (!__bLitU32(nPosition, nMarque) || !__bLitU32(nPosition, nClasse)) return false;
  CSerialiseClasse* pcl = const_cast<CSerialiseBIN*>(this)->_pclGetClasse(nClasse);
  if (pcl == nullptr) return false;
  if (nMarque == fb::kCLA1) {
    if (!__bDecaleNiveau(nPosition, *pcl)) return false;
  } else if (nMarque == fb::kD101) {
    for (int i = 0; i < pcl->m_clProprietes.tabFlux.nGetNombre(); ++i) {
      // A property or accessor with an empty name has no bytes in the record and must not be
      // skipped as if it had.
      if (pcl->m_clProprietes.tabFlux[i].clNom.pszGet()[0] != 0 &&
          !__bDecale(nPosition, pcl->m_clProprietes.tabFlux[i].clType)) {
        return false;
      }
    }
    for (int i = 0; i < pcl->m_clAccesseurs.tabFlux.nGetNombre(); ++i) {
      u32 n = 0;
      if (pcl->m_clAccesseurs.tabFlux[i].clNom.pszGet()[0] == 0) continue;
      // Each accessor value is preceded by its length, as the description gives no type for it.
      if (!__bLitU32(nPosition, n) || n > m_nTailleDonnees - nPosition) return false;
      nPosition += n;
    }
  } else {
    return false;
  }
  return __bVerifieMarque(nPosition, fb::kCLA2);
}

bool CSerialiseBIN::__bLocaliseInstances() {
  // The walk is made once, from the cursor as it stands at the first call. Later the cursor moves
  // about inside the records and would no longer be the right starting point.
  if (m_bLocalise) return true;
  m_bLocalise = true;
  // The records follow the root's own bytes, in number order.
  u64 nPosition = m_nCurseur;
  while (nPosition < m_nTailleDonnees) {
    // The start is noted before the skip moves nPosition, and is taken back if the skip fails, so
    // the table holds only records that were passed completely. The index in the table is the
    // instance number.
    m_tabPositionInstance.push_back(nPosition);
    if (!__bDecaleInstance(nPosition)) {
      m_tabPositionInstance.pop_back();
      return false;
    }
  }
  return true;
}

// ---- The instance loop ----------------------------------------------------------------------------------------

int CSerialiseBIN::veGetClasseInstanceSuivante(CKLClass*& pclClasse, int nNumero, CKLClass* pclAttendue) {
  pclClasse = nullptr;
  if (!__bLocaliseInstances()) return 0;
  // A negative number turns into a very large one, so the single comparison with the table's size
  // refuses it as well.
  const auto n = static_cast<u32>(nNumero);
  if (n >= m_tabPositionInstance.size()) return 0;
  u64 nPosition = m_tabPositionInstance[n];
  u32 nClasse = 0;
  if (!__bVerifieMarque(nPosition, fb::kCLA1) || !__bLitU32(nPosition, nClasse)) return 0;
  CSerialiseClasse* pcl = _pclGetClasse(nClasse);
  if (pcl == nullptr) return 0;
  // The class already tied to the description is taken first, then the expected class if its name
  // matches the short name, then a lookup by short name and at last by full name.
  if (pcl->pclGetClasse() != nullptr) {
    pclClasse = pcl->pclGetClasse();
  } else if (pclAttendue != nullptr && STR_nCompareW(pcl->pszGetNomCourt(), pclAttendue->clGetNom().pszGet(), 3) == 0) {
    pclClasse = pclAttendue;
  } else if (CContexteExecution* pclContexte = m_pclVM != nullptr ? m_pclVM->pclGetContexteExecution() : nullptr) {
    CKLCommunClass* pclTrouvee = pclContexte->pclGetClasse(pcl->pszGetNomCourt(), m_pclVM, m_pclErreur);
    if (pclTrouvee == nullptr) {
      pclTrouvee = pclContexte->pclGetClasse(pcl->pszGetNomComplet(), m_pclVM, m_pclErreur);
      // The lookup by short name may have left an error behind. It is cleared because the second
      // lookup found the class.
      if (pclTrouvee != nullptr && m_pclErreur != nullptr) m_pclErreur->SetUserErrorCode(0);
    }
    pclClasse = dynamic_cast<CKLClass*>(pclTrouvee);
  }
  if (pclClasse == nullptr) return 0;
  // The cursor is left just after the class number, where the base blocks of
  // vbAvantDeserialiseClasse begin. It is not moved when 0 is returned.
  m_nCurseur = nPosition;
  return 2;
}

// Finds the record as veGetClasseInstanceSuivante does and leaves the cursor at the same place,
// but looks for no class: only the presence of a class number is checked.
int CSerialiseBIN::veLitEnteteStructureInstanceSuivante(int nNumero) {
  if (!__bLocaliseInstances()) return 0;
  const auto n = static_cast<u32>(nNumero);
  if (n >= m_tabPositionInstance.size()) return 0;
  u64 nPosition = m_tabPositionInstance[n];
  u32 nClasse = 0;
  if (!__bVerifieMarque(nPosition, fb::kCLA1) || !__bLitU32(nPosition, nClasse)) return 0;
  m_nCurseur = nPosition;
  return 2;
}

// To be called when the levels and members of the record have been passed. A cursor that is not
// exactly on the end mark makes the instance fail.
bool CSerialiseBIN::vbApresDeserialiseInstance() { return __bVerifieMarque(m_nCurseur, fb::kCLA2); }

// ---- A class level --------------------------------------------------------------------------------------------

bool CSerialiseBIN::vbAvantDeserialiseClasse(CKLClass* pclClasse) {
  // The description is tied to the real class first, since the loop works on the current class
  // that results. The base blocks are then only located and passed, which brings the cursor to the
  // first member.
  if (!_bConstruitDescriptionDeserialisationClasse(pclClasse)) return false;
  CSerialiseClasse* pcl = pclGetClasseCourante();
  for (int i = 0; i < pcl->m_clBases.tabFlux.nGetNombre(); ++i) {
    u32 n = 0;
    if (!__bVerifieMarque(m_nCurseur, fb::kCLB1) || !__bLitU32(m_nCurseur, n)) return false;
    if (n > m_nTailleDonnees - m_nCurseur) return false;
    // The position kept is that of the content, behind the mark and the length, so
    // vbDeserialiseClasseBase can start there directly.
    pcl->m_clBases.tabFlux[i].nPosition = m_nCurseur;
    m_nCurseur += n;
    if (!__bVerifieMarque(m_nCurseur, fb::kCLB2)) return false;
  }
  return true;
}

bool CSerialiseBIN::vbDeserialiseClasseBase(int nBase, CKLClass* pclBase, unsigned char* pbyBase,
                                            ISourceAssociation* piSource) {
  // The current class is remembered because the call to bDeserialiseRec comes back into this
  // reader for the base and changes it.
  CSerialiseClasse* pcl = pclGetClasseCourante();
  const CElementBufferBase* pclFlux = pcl != nullptr ? pcl->m_clBases.pclGetFlux(nBase) : nullptr;
  // A base that the stream does not have is no failure; its part of the object keeps its values.
  if (pclFlux == nullptr) return true;
  const u64 nCurseur = m_nCurseur;
  m_nCurseur = pclFlux->nPosition;
  const bool b = pclBase->bDeserialiseRec(this, pbyBase, piSource);
  // The cursor and the current class are put back whether or not the base could be read, so the
  // derived level goes on from where it was.
  m_nCurseur = nCurseur;
  SetClasseCourante(pcl);
  return b;
}

bool CSerialiseBIN::vbAvantDeserialiseMembre() {
  CSerialiseClasse* pcl = pclGetClasseCourante();
  if (pcl == nullptr) return false;
  // Members are located in the order of the stream, so that vbDeserialiseMembre can then be asked
  // for them in the order of the real class. The cursor finishes after the last member of this
  // level.
  for (int i = 0; i < pcl->m_clMembres.tabFlux.nGetNombre(); ++i) {
    CMembreBuffer& cl = pcl->m_clMembres.tabFlux[i];
    cl.nPosition = m_nCurseur;
    if (!__bDecale(m_nCurseur, cl.clType)) return false;
  }
  return true;
}

bool CSerialiseBIN::vbDeserialiseMembre(int nMembre, unsigned char* pbyMembre, ISourceAssociation* piSource) {
  CSerialiseClasse* pcl = pclGetClasseCourante();
  if (pcl == nullptr) return false;
  // nMembre counts the members of the real class, and pclGetFlux finds the one bound to it in the
  // stream. Both types go into st because they may differ, in which case the value is converted.
  // The cursor itself does not move.
  const CMembreBuffer* pclFlux = pcl->m_clMembres.pclGetFlux(nMembre);
  if (pclFlux == nullptr) return true;  // not in the stream: the member keeps its value
  STDeserialise st;
  st.nSource = pclFlux->nPosition;
  st.pclTypeSource = &pclFlux->clType;
  st.pbyDestination = pbyMembre;
  st.pclTypeDestination = &pcl->m_clMembres.tabReel[static_cast<std::size_t>(nMembre)].pclReel->clType;
  st.nTailleDestination = st.pclTypeDestination->nGetSize();
  st.piSource = piSource;
  return __eDeserialise(st) != LECTURE_ECHEC;
}

// ---- Values ---------------------------------------------------------------------------------------------------

CSerialiseBIN::EDeserialise CSerialiseBIN::__eDeserialise(STDeserialise& st) {
  // The source advances by what each element takes, the destination by a fixed step. nSuivant is
  // set only if no element failed.
  u64 nPosition = st.nSource;
  EDeserialise eResultat = LECTURE_NON_TRAITEE;
  unsigned char* pby = st.pbyDestination;
  for (int i = 0; i < st.nNombre; ++i, pby += st.nTailleDestination) {
    const EDeserialise e = __eDeserialiseUn(nPosition, *st.pclTypeSource, pby, *st.pclTypeDestination, st.piSource);
    if (e == LECTURE_ECHEC) return LECTURE_ECHEC;
    // One element stored is enough to report LECTURE_FAITE. If all were skipped, or there were
    // none, the result stays LECTURE_NON_TRAITEE.
    if (e == LECTURE_FAITE) eResultat = LECTURE_FAITE;
  }
  st.nSuivant = nPosition;
  return eResultat;
}

CSerialiseBIN::EDeserialise CSerialiseBIN::__eDeserialiseUn(u64& nPosition, const CTypeCommun& clSource,
                                                            unsigned char* pby, const CTypeCommun& clDestination,
                                                            ISourceAssociation* piSource) {
  // The destination's type chooses the reader. LECTURE_FAITE and LECTURE_NON_TRAITEE both leave
  // nPosition behind the value, the second with the destination unchanged; after LECTURE_ECHEC the
  // position can no longer be relied on.
  const u16 wS = clSource.wGetTypeMasque();
  const u16 wD = clDestination.wGetTypeMasque();
  switch (wD) {
    case CTypeCommun::kTYPE_INSTANCE_DYN:
    case CTypeCommun::kTYPE_INSTANCE_PTR:
    case 37: {
      if ((wS & 0xFF) != 37) return LECTURE_ECHEC;
      // The start is kept because the skip moves nPosition to the next value at once. The instance
      // reader works on the copy, so the position is right whatever it does with the reference.
      const u64 nDebut = nPosition;
      if (!__bDecale(nPosition, clSource)) return LECTURE_ECHEC;
      auto* pclClasse = dynamic_cast<CKLClass*>(clDestination.pclGetTypeStructure());
      return __bDeserialiseInstanceClasse(pby, nDebut, pclClasse, piSource) ? LECTURE_FAITE : LECTURE_ECHEC;
    }
    case CTypeCommun::kTYPE_STRUCTURE_DYN:
    case 36: {
      // Static and dynamic structures are not converted into each other, so the two words must be
      // equal.
      if (wS != wD) return LECTURE_ECHEC;
      const u64 nDebut = nPosition;
      if (!__bDecale(nPosition, clSource)) return LECTURE_ECHEC;
      return __bDeserialiseInstanceStructure(pby, nDebut, clDestination, wD == 36 ? 0 : 1) ? LECTURE_FAITE
                                                                                            : LECTURE_ECHEC;
    }
    case 34:
      return __bDeserialiseTableauFixe(nPosition, pby, clDestination) ? LECTURE_FAITE : LECTURE_ECHEC;
    case CTypeCommun::kTYPE_TABLEAU_DYN:
    case 112: {
      // The slot holds a pointer to an array object that must already exist. With a null pointer
      // the value is skipped, as no array is created here.
      auto* pclTableau = static_cast<CObjetTableau*>(CMemoireKL::s_pLitPointeur(pby));
      if (pclTableau == nullptr) return __bDecale(nPosition, clSource) ? LECTURE_NON_TRAITEE : LECTURE_ECHEC;
      return __bDeserialiseTableauObjet(nPosition, pclTableau) ? LECTURE_FAITE : LECTURE_ECHEC;
    }
    case 31:
      // Only variant blocks read into a dynamic value.
      return __bDeserialiseVariant(nPosition, pby) ? LECTURE_FAITE : LECTURE_ECHEC;
    case 62: {
      auto* pclTableau = static_cast<CObjetAssociatif*>(CMemoireKL::s_pLitPointeur(pby));
      // The table must exist and the stream must hold the same type. Otherwise the value is passed
      // over and the table keeps its entries.
      if (pclTableau == nullptr || wS != 62) return __bDecale(nPosition, clSource) ? LECTURE_NON_TRAITEE : LECTURE_ECHEC;
      return __bDeserialiseTableauAssociatif(nPosition, pclTableau) ? LECTURE_FAITE : LECTURE_ECHEC;
    }
    case 113: {
      auto* pclConteneur = static_cast<CObjetConteneur*>(CMemoireKL::s_pLitPointeur(pby));
      if (pclConteneur == nullptr || wS != 113) {
        return __bDecale(nPosition, clSource) ? LECTURE_NON_TRAITEE : LECTURE_ECHEC;
      }
      return __bDeserialiseConteneur(nPosition, pclConteneur) ? LECTURE_FAITE : LECTURE_ECHEC;
    }
    case 151:
      return __bDeserialiseRectangle(nPosition, wS, pby) ? LECTURE_FAITE : LECTURE_ECHEC;
    case 0x106F:
    case 111:
    case 133: {
      if ((wS & 0xFF) != 111 && (wS & 0xFF) != 133) return LECTURE_ECHEC;
      const u64 nDebut = nPosition;
      if (!__bDecale(nPosition, clSource)) return LECTURE_ECHEC;
      auto* pclClasse = dynamic_cast<CClasseDINOExec*>(clDestination.pclGetTypeStructure());
      return __bDeserialiseInstanceDINO(pby, nDebut, pclClasse) ? LECTURE_FAITE : LECTURE_ECHEC;
    }
    case 30:
      if (wS != 30) return __bDecale(nPosition, clSource) ? LECTURE_NON_TRAITEE : LECTURE_ECHEC;
      return __bDeserialiseMemoImage(nPosition, pby) ? LECTURE_FAITE : LECTURE_ECHEC;
    case 135:
    case 136:
      return __bDeserialiseEnumerationCombinaison(nPosition, wS, pby, clDestination) ? LECTURE_FAITE : LECTURE_ECHEC;
    default:
      break;
  }
  // What is left are the simple types, chosen by the low byte alone. Those in this list are
  // converted when the source type differs.
  switch (wD & 0xFF) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 14:
    case 24: case 25: case 26: case 27: case 128: case 129: case 150:
    case 13: case 16: case 17: case 19: case 21: case 22: case 23: case 28: case 81:
      return __eDeserialiseGenerique(nPosition, clSource, pby, clDestination);
    default:
      // Not handled: the destination keeps its value.
      return __bDecale(nPosition, clSource) ? LECTURE_NON_TRAITEE : LECTURE_ECHEC;
  }
}

// The source types that __eDeserialiseGenerique will try to load through CMemoireSerialisation. A
// type outside this list is skipped there and leaves the destination alone.
bool CSerialiseBIN::s_bFormeMemoire(u16 wType) {
  switch (wType & 0xFF) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 13:
    case 14: case 16: case 17: case 19: case 21: case 22: case 23: case 24: case 25: case 26: case 27: case 28:
    case 30: case 81: case 128: case 129: case 150:
      return true;
    default:
      return false;
  }
}

// Used when source and destination have the same low type byte, so bytes can be copied with no
// conversion, apart from the boolean and the wide date and time forms.
bool CSerialiseBIN::__bDeserialiseTypeSimple(STDeserialise& st) {
  const u16 w = static_cast<u16>(st.pclTypeSource->wGetTypeMasque() & 0xFF);
  switch (w) {
    case 24: case 25: return __bDeserialiseDateTimeW(st, w == 24 ? 9 : 10);
    case 128: case 129: return __bDeserialiseDateTimeA(st, w == 128 ? 9 : 10);
    default: break;
  }
  u64 nPosition = st.nSource;
  unsigned char* pby = st.pbyDestination;
  for (int i = 0; i < st.nNombre; ++i, pby += st.nTailleDestination) {
    if (w == 1) {
      // A boolean byte becomes 0 or 1 in 4 bytes.
      u8 n = 0;
      if (!__bLit(nPosition, &n, 1)) return false;
      const u32 b = n != 0 ? 1 : 0;
      std::memcpy(pby, &b, 4);
      continue;
    }
    // The count is the size in memory, so this copy holds only for types whose stored form is as
    // wide as their memory form.
    const u64 n = static_cast<u64>(st.pclTypeDestination->nGetSize());
    // 14: all 8 bytes of the i64 (8 in memory too).
    if (!__bLit(nPosition, pby, n)) return false;
  }
  // The elements are all of one size, so the bytes consumed divided by the count give it: 3
  // elements over 12 bytes make 4. A count of zero gives 0 and avoids the division.
  st.nTailleSource = st.nNombre > 0 ? static_cast<int>((nPosition - st.nSource) / static_cast<u64>(st.nNombre)) : 0;
  st.nSuivant = nPosition;
  return true;
}

bool CSerialiseBIN::__bDeserialiseDateTimeW(STDeserialise& st, int nCaracteres) {
  // One byte per wide character, widened (sign-extended).
  u64 nPosition = st.nSource;
  unsigned char* pby = st.pbyDestination;
  for (int i = 0; i < st.nNombre; ++i, pby += st.nTailleDestination) {
    // Ten bytes are enough because the caller passes 9 or 10. Each slot must have room for that
    // many wide characters.
    unsigned char aby[10];
    if (!__bLit(nPosition, aby, static_cast<u64>(nCaracteres))) return false;
    for (int j = 0; j < nCaracteres; ++j) {
      const wchar_t c = static_cast<wchar_t>(static_cast<signed char>(aby[j]));
      std::memcpy(pby + j * sizeof(wchar_t), &c, sizeof c);
    }
  }
  st.nTailleSource = nCaracteres;
  st.nSuivant = nPosition;
  return true;
}

bool CSerialiseBIN::__bDeserialiseDateTimeA(STDeserialise& st, int nOctets) {
  // The stored bytes are already in their memory form, so they are copied unchanged. Only the step
  // between destinations may be larger than the 9 or 10 bytes read.
  u64 nPosition = st.nSource;
  unsigned char* pby = st.pbyDestination;
  for (int i = 0; i < st.nNombre; ++i, pby += st.nTailleDestination) {
    if (!__bLit(nPosition, pby, static_cast<u64>(nOctets))) return false;
  }
  st.nTailleSource = nOctets;
  st.nSuivant = nPosition;
  return true;
}

bool CSerialiseBIN::__bDeserialiseGenerique(STDeserialise& st) {
  u64 nPosition = st.nSource;
  unsigned char* pby = st.pbyDestination;
  for (int i = 0; i < st.nNombre; ++i, pby += st.nTailleDestination) {
    // Tested before each load, because the number of bytes left is computed by subtraction and
    // would wrap if the position were past the end.
    if (nPosition > m_nTailleDonnees) return false;
    CMemoireSerialisation cl;
    // The value goes through an intermediate holder: this call reads it in the stream's type and
    // bEcritVers then writes it in the destination's. A negative result is a failure, a positive
    // one the bytes consumed.
    const i64 n = cl.nLitDepuis(m_pbyDonnees + nPosition, *st.pclTypeSource, m_nTailleDonnees - nPosition);
    if (n < 0) return false;
    if (n == 0) {
      // No memory form: the element is passed over, the destination kept.
      if (!__bDecale(nPosition, *st.pclTypeSource)) return false;
      continue;
    }
    nPosition += static_cast<u64>(n);
    if (!cl.bEcritVers(pby, *st.pclTypeDestination, 0, m_pclVM, m_pclErreur)) return false;
  }
  st.nSuivant = nPosition;
  return true;
}

CSerialiseBIN::EDeserialise CSerialiseBIN::__eDeserialiseGenerique(u64& nPosition, const CTypeCommun& clSource,
                                                                   unsigned char* pby,
                                                                   const CTypeCommun& clDestination) {
  if (!s_bFormeMemoire(clSource.wGetTypeMasque())) {
    // No memory form here: nothing for this value.
    return __bDecale(nPosition, clSource) ? LECTURE_NON_TRAITEE : LECTURE_ECHEC;
  }
  STDeserialise st;
  st.nSource = nPosition;
  st.pclTypeSource = &clSource;
  st.pbyDestination = pby;
  st.pclTypeDestination = &clDestination;
  st.nTailleDestination = clDestination.nGetSize();
  st.nNombre = 1;
  const u16 wS = static_cast<u16>(clSource.wGetTypeMasque() & 0xFF);
  const u16 wD = static_cast<u16>(clDestination.wGetTypeMasque() & 0xFF);
  bool b;
  switch (wD) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 14:
    case 24: case 25: case 26: case 27: case 128: case 129: case 150:
      // Equal types are copied directly; a type 3 value for a type 4 destination goes through
      // conversion. Texts, decimals and binary values take the converting path below even when
      // both types agree.
      b = wS == wD ? __bDeserialiseTypeSimple(st) : __bDeserialiseGenerique(st);
      break;
    default:
      b = __bDeserialiseGenerique(st);
      break;
  }
  if (!b) return LECTURE_ECHEC;
  // The caller's position moves only once the value has been stored.
  nPosition = st.nSuivant;
  return LECTURE_FAITE;
}

// The value is a u32 length, a u16 kind and then either an image name or raw data. A kind that is
// neither still puts a new, empty object in the slot.
bool CSerialiseBIN::__bDeserialiseMemoImage(u64& nPosition, unsigned char* pby) {
  u32 nLongueur = 0;
  u16 wGenre = 0;
  if (!__bLitU32(nPosition, nLongueur) || nLongueur > m_nTailleDonnees - nPosition || nLongueur < 2) return false;
  const u64 nFin = nPosition + nLongueur;
  if (!__bLitU16(nPosition, wGenre)) return false;
  auto* pclMemo = new CKLMemoImage();
  // This reference is the function's own. The slot gets a second one when the read succeeds, and
  // the release at the end drops the first, so a refused value does not leave the object behind.
  pclMemo->dwAddRef();
  bool b = true;
  if (wGenre == fb::kMEMO_IMAGE_NOM) {
    u32 nMarqueur = 0, n = 0;
    // The count is in 16-bit units, so a name of 5 takes 10 bytes. Each unit becomes one
    // character, and a name without the Unicode flag is refused.
    b = __bLitU32(nPosition, nMarqueur) && __bLitU32(nPosition, n) && (nMarqueur & fb::kMARQUEUR_UNICODE) != 0 &&
        s_bDansBloc(nPosition, nFin, 2 * static_cast<u64>(n));
    if (b) {
      std::wstring s;
      const unsigned char* p = m_pbyDonnees + nPosition;
      for (u32 i = 0; i < n; ++i) s += static_cast<wchar_t>(static_cast<u32>(p[2 * i]) | (static_cast<u32>(p[2 * i + 1]) << 8));
      pclMemo->SetNomImage(s.c_str());
    }
  } else if (wGenre == fb::kMEMO_IMAGE_DONNEES) {
    pclMemo->SetBinData(CKLBIN(m_pbyDonnees + nPosition, static_cast<int>(nFin - nPosition)));
  }
  if (b) {
    // The old pointer is fetched before it is overwritten and released after the new one is in
    // place, so the slot never points at an object already let go.
    auto* pclAncien = static_cast<CKLMemoImage*>(CMemoireKL::s_pLitPointeur(pby));
    pclMemo->dwAddRef();
    CMemoireKL::s_EcritPointeur(pby, pclMemo);
    if (pclAncien != nullptr) pclAncien->dwRelease();
  }
  pclMemo->dwRelease();
  nPosition = nFin;
  return b;
}

bool CSerialiseBIN::__bDeserialiseInstanceClasse(unsigned char* pby, u64 nPosition, CKLClass* pclClasse,
                                                 ISourceAssociation* piSource) {
  // nPosition is a copy here: the caller has already moved past the reference, and this function
  // only needs to read its number.
  u32 n = 0;
  if (!__bLitU32(nPosition, n)) return false;
  if (n == fb::kREFERENCE_NULLE) {
    // The null reference empties the slot (what it held released).
    CSerialiseInstance::s_VideReference(pby, 37, piSource, m_pclVM);
    return true;
  }
  return _bDeserialiseInstanceClasse(n, pby, pclClasse, piSource);
}

bool CSerialiseBIN::__bDeserialiseInstanceStructure(unsigned char* pby, u64 nPosition, const CTypeCommun& clType,
                                                     signed char bDynamique) {
  u32 n = 0;
  if (!__bLitU32(nPosition, n)) return false;
  auto* pclClasse = dynamic_cast<CKLClass*>(clType.pclGetTypeStructure());
  if (n == fb::kREFERENCE_NULLE) {
    // A static structure cannot be null; a dynamic one's slot is emptied.
    if (bDynamique == 0) return false;
    CSerialiseInstance::s_VideReference(pby, CTypeCommun::kTYPE_STRUCTURE_DYN, nullptr, m_pclVM);
    return true;
  }
  // A numbered record is left to the common instance reader, with bDynamique telling whether the
  // slot holds the structure itself or points to it.
  return _bDeserialiseInstanceStructure(n, pby, bDynamique, pclClasse);
}

bool CSerialiseBIN::__bDeserialiseRectangle(u64& nPosition, u16 wSource, unsigned char* pby) {
  if (wSource != 151) return false;
  return __bLit(nPosition, pby, 16);
}

bool CSerialiseBIN::__bDeserialiseEnumerationCombinaison(u64& nPosition, u16 wSource, unsigned char* pby,
                                                         const CTypeCommun& clDestination) {
  // The block is a u32 length, a u32 character count and 4 bytes per character. A text of 2
  // characters therefore has a length of 4 + 8 = 12.
  u32 nLongueur = 0;
  if (!__bLitU32(nPosition, nLongueur) || nLongueur > m_nTailleDonnees - nPosition) return false;
  const u64 nFin = nPosition + nLongueur;
  std::wstring s;
  const u16 wDestination = clDestination.wGetTypeMasque();
  if (wSource == wDestination) {
    u32 n = 0;
    if (!__bLitU32(nPosition, n) || !s_bDansBloc(nPosition, nFin, 4 * static_cast<u64>(n))) return false;
    // Memory is reserved only after the count has been held against the block, so a damaged count
    // cannot ask for more than the data could contain.
    s.reserve(n);
    for (u32 i = 0; i < n; ++i) {
      u32 c = 0;
      if (!__bLitU32(nPosition, c)) return false;
      s += static_cast<wchar_t>(c);
    }
  }
  nPosition = nFin;
  // Another stream type: the value is set from no text.
  const auto* pclType = static_cast<const CEnumerationCombinaisonExec*>(clDestination.pGetExtra());
  if (wDestination == 135) {
    // The cast also covers a destination with no type description: it gives null and the value is
    // refused.
    const auto* pcl = dynamic_cast<const CEnumerationExecCommun*>(pclType);
    return pcl != nullptr && pcl->bAffecteChaineGenerique(pby, s.c_str(), 0, m_pclErreur);
  }
  const auto* pcl = dynamic_cast<const CCombinaisonExecCommun*>(pclType);
  return pcl != nullptr && pcl->bAffecteChaineGenerique(pby, s.c_str(), 0, m_pclErreur);
}

// ---- Arrays ---------------------------------------------------------------------------------------------------

bool CSerialiseBIN::__bDeserialiseTableauFixe(u64& nPosition, unsigned char* pby, const CTypeCommun& clDestination) {
  // The storage belongs to the destination and cannot be resized, so the number of dimensions and
  // every size must match the declared type before an element is written.
  const auto* pclDescription = dynamic_cast<const CKLCommunArray*>(clDestination.pclGetTypeStructure());
  if (pclDescription == nullptr) return false;
  u32 nLongueur = 0, nNbDim = 0;
  if (!__bVerifieMarque(nPosition, fb::kTAB1) || !__bLitU32(nPosition, nLongueur)) return false;
  if (nLongueur > m_nTailleDonnees - nPosition) return false;
  const u64 nFin = nPosition + nLongueur;
  if (!__bLitU32(nPosition, nNbDim) || nNbDim != static_cast<u32>(pclDescription->nGetNbDim())) return false;
  // The product of the sizes is the number of elements, 12 for 3 by 4. It starts at 0 for an array
  // without dimensions, which then reads none.
  i64 nNombre = nNbDim > 0 ? 1 : 0;
  for (u32 i = 0; i < nNbDim; ++i) {
    u32 n = 0;
    if (!__bLitU32(nPosition, n) || n != static_cast<u32>(pclDescription->nGetDim(static_cast<int>(i)))) return false;
    nNombre *= n;
  }
  CTypeCommun clSource;
  if (!__bDeserialiseType(nPosition, clSource, false)) return false;
  const int nTaille = pclDescription->nGetTailleElement();
  for (i64 i = 0; i < nNombre; ++i) {
    // An element read is bounded by the data and not by this array, so the position is compared
    // with the array's end before each one.
    if (nPosition > nFin) return false;
    if (!__bDeserialiseElementTableauFixe(nPosition, clSource, pby + i * nTaille, pclDescription->clGetTypeElement())) {
      return false;
    }
  }
  // The elements have to fill the block exactly; bytes left over fail the array as much as bytes
  // missing.
  if (nPosition != nFin) return false;
  return __bVerifieMarque(nPosition, fb::kTAB2);
}

bool CSerialiseBIN::__bDeserialiseElementTableauFixe(u64& nPosition, const CTypeCommun& clSource, unsigned char* pby,
                                                     const CTypeCommun& clDestination) {
  // An element that was skipped is accepted and keeps its value, so a single unsupported element
  // does not fail the array.
  return __eDeserialiseUn(nPosition, clSource, pby, clDestination, nullptr) != LECTURE_ECHEC;
}

bool CSerialiseBIN::__bDeserialiseType(u64& nPosition, CTypeCommun& clType, bool bDescription) const {
  u16 w = 0;
  if (!__bLitU16(nPosition, w)) return false;
  // Words taken from a class description need an extra mapping. Those written in front of array
  // elements are used as they are, so the array readers pass false.
  clType = CTypeCommun(bDescription ? fb::wTypeDescriptionLu(w) : w);
  return true;
}

bool CSerialiseBIN::__s_ReadStringUTF8(const unsigned char* pby, u64 nReste, std::wstring& s, u64& nLu) {
  // u32 byte count, then the UTF-8 bytes.
  if (nReste < 4) return false;
  // The count is compared with what remains behind its own 4 bytes, so the loop below cannot leave
  // the buffer.
  u32 n = 0;
  std::memcpy(&n, pby, 4);
  if (n > nReste - 4) return false;
  s.clear();
  const unsigned char* p = pby + 4;
  for (u32 i = 0; i < n;) {
    u32 c = p[i];
    // The first byte tells how many bytes follow. For C3 A9, C3 announces one and leaves 3 after
    // the mask, and (3 << 6) | 0x29 gives U+00E9.
    int nSuite = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    if (c >= 0x80) c &= nSuite == 1 ? 0x1F : nSuite == 2 ? 0x0F : 0x07;
    if (static_cast<u64>(i) + static_cast<u64>(nSuite) >= n) return false;  // a sequence cut short
    for (int j = 1; j <= nSuite; ++j) c = (c << 6) | (p[i + static_cast<u32>(j)] & 0x3F);
    s += static_cast<wchar_t>(c);
    i += 1 + static_cast<u32>(nSuite);
  }
  // The length reported includes the count word, so it is the full distance to whatever follows
  // the string.
  nLu = 4 + static_cast<u64>(n);
  return true;
}

bool CSerialiseBIN::__bDeserialiseTableauObjet(u64& nPosition, CObjetTableau* pclTableau) {
  u32 nMarque = 0, nLongueur = 0, nNbDim = 0;
  // The start mark is passed over.
  if (!__bLitU32(nPosition, nMarque) || !__bLitU32(nPosition, nLongueur) || nLongueur > m_nTailleDonnees - nPosition) return false;
  const u64 nFin = nPosition + nLongueur;
  // Ten is the size of anDim, so a larger number of dimensions must be refused before the sizes
  // are read.
  if (!__bLitU32(nPosition, nNbDim) || nNbDim > 10) return false;
  int anDim[10] = {};
  u64 nNombre = nNbDim > 0 ? 1 : 0;
  // This product leaves zero sizes out. For 0 by 100000 the element count is 0 and would pass, but
  // this one is 100000 and is held against the block's length.
  u64 nProduitNonNul = 1;
  for (u32 i = 0; i < nNbDim; ++i) {
    u32 n = 0;
    if (!__bLitU32(nPosition, n) || n > 0x7FFFFFFF) return false;
    anDim[i] = static_cast<int>(n);
    // Both products are checked on every turn. They are below 2^32 before a multiplication and n
    // is below 2^31, so 64 bits always hold the result. With a length of 100, sizes 20 and 6 give
    // 120 and are refused.
    nNombre *= n;
    // Every element takes at least one byte of the block, and no size may
    // make the array's strides overflow (a zero size hides none).
    if (n != 0) nProduitNonNul *= n;
    if (nNombre > nLongueur || nProduitNonNul > nLongueur) return false;
  }
  CTypeCommun clSource;
  if (!__bDeserialiseType(nPosition, clSource, false)) return false;
  // An array that already has an element type keeps it and the elements are converted to it; its
  // old content is freed first. Only an untyped array takes the type found in the stream.
  if (pclTableau->clGetTypeElement().wGetType() != 0) {
    pclTableau->LibereTout_USC(m_pclVM);
  } else {
    pclTableau->SetTypeElement(clSource);
  }
  // Without dimensions nothing is allocated, and the element count is 0 so the loop below does not
  // run.
  if (nNbDim > 0 && !pclTableau->bAllocDynamique(static_cast<int>(nNbDim), anDim, pclTableau->eGetGenre(), nullptr, 1,
                                                 m_pclVM, m_pclErreur)) {
    return false;
  }
  // The type, element size and storage address are fetched only now, because the steps above may
  // have set the type and allocated the storage.
  const CTypeCommun& clDestination = pclTableau->clGetTypeElement();
  const int nTaille = pclTableau->nGetTailleElement();
  unsigned char* pby = pclTableau->pbyGetStockage();
  for (u64 i = 0; i < nNombre; ++i) {
    if (__eDeserialiseUn(nPosition, clSource, pby + i * static_cast<u64>(nTaille), clDestination, nullptr) ==
        LECTURE_ECHEC) {
      return false;
    }
  }
  if (nPosition != nFin) return false;
  return __bVerifieMarque(nPosition, fb::kTAB2);
}

bool CSerialiseBIN::vbDeserialiseTableau_USC(CObjetTableau* pclTableau) {
  // Reads at the shared cursor and moves it along with the array. The null test comes first, since
  // the array reader uses its argument without checking it.
  if (pclTableau == nullptr) return false;
  return __bDeserialiseTableauObjet(m_nCurseur, pclTableau);
}

}  // namespace vj
