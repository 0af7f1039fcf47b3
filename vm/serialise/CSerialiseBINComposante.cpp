// The binary format's component objects: their records ("D101", the
// serialisable properties, the collection accessors, "CLA2"), their
// references, and the block of an object that writes itself ("D102").
// Layout in FormatBIN.h.
#include <cstring>
#include <vector>

#include "include/CCtxInfo.h"
#include "include/IObjetBase.h"
#include "include/IObjetComposante.h"
#include "include/STKLFonction.h"
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CGeneriqueConteneur.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CManipObjetEnumerateurSimple.h"
#include "vm/components/CManipuleCollection.h"
#include "vm/components/CObjetDINO.h"
#include "vm/serialise/CSerialiseBIN.h"
#include "vm/serialise/CSerialiseComposante.h"
#include "vm/serialise/FormatBIN.h"
#include "util/strings/StringCompare.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/CMemoireKL.h"

namespace vj {

namespace fb = formatbin;

namespace {

// Accessors carried by the format: collections and keyed collections.
bool bAccesseurCollection(int nGenre) { return nGenre == 4 || nGenre == 8 || nGenre == 16 || nGenre == 17; }

// The call context of the enumerations.
constexpr unsigned int kOPTION_PARCOURS = 0x20;

}  // namespace

// ---- Writing ------------------------------------------------------------------------------------------------

bool CSerialiseBIN::vbAvantSerialiseInstanceDINO(CClasseDINOExec* pclClasse) {
  // The D101 record cites its class by number, so the class description is built first; if that
  // fails, no marker is written here.
  if (!_bConstruitDescriptionClasseDINO(pclClasse)) return false;
  m_clDonnees << fb::kD101 << static_cast<u32>(pclGetClasseCourante()->nGetNumero());
  return true;
}

// A member gets its class description but no D101 marker. The base step runs first and can refuse
// the member before any description is built.
bool CSerialiseBIN::vbAvantSerialiseMembreDINO(CClasseDINOExec* pclClasse, CSerialiseClasse*& pclSauve, int nMode) {
  if (!CSerialise::vbAvantSerialiseMembreDINO(pclClasse, pclSauve, nMode)) return false;
  return _bConstruitDescriptionClasseDINO(pclClasse);
}

bool CSerialiseBIN::__vbSerialiseProprieteDINO(const CInfoProprieteDINO*, CSLevel& clNiveau) {
  // The type comes from the value on the stack level, not from the property's declaration, so what
  // is written matches what was really pushed.
  const CTypeCommun& clType = clNiveau.clGetType();
  return __bSerialise(clNiveau.pbyGetValeur(), clType, 1, static_cast<unsigned long>(clType.nGetSize()));
}

void CSerialiseBIN::vApresSerialiseInstanceDINO(CClasseDINOExec*) { m_clDonnees << fb::kCLA2; }

// Writes a collection as a length, a count and then one reference per element. An accessor outside
// the serialised set is not an error: it returns true and writes nothing.
bool CSerialiseBIN::vbSerialiseAccesseurDINO(CClasseDINOExec* pclClasse, int nAccesseur, CObjetDINO* pclObjet) {
  const STElementDINO* pcl = pclClasse != nullptr ? pclClasse->pclGetAccesseurSerialise(nAccesseur) : nullptr;
  if (pcl == nullptr) return true;
  if (pclObjet == nullptr) return false;
  IObjetBase* piAccesseur = pclObjet->vpiGetAccesseurIndice(pcl->nIndice, m_pclVM, m_pclErreur);
  if (piAccesseur == nullptr) return false;
  bool b = true;
  if (bAccesseurCollection(pcl->nGenre)) {
    CVJBuffer& cl = m_clDonnees;
    // Neither figure is known until the enumeration ends, so both slots are reserved here and
    // filled afterwards. The reader measures the length from just after its own four bytes, count
    // included: three elements written as plain numbers give 4 + 3 * 4 = 16.
    const unsigned int nLongueur = cl.nReserveTaillePartie();
    const unsigned long nCompte = cl.dwReserveNombreElement();
    u32 nNombre = 0;
    {
      CManipObjetEnumerateurSimple clEnumerateur(piAccesseur);
      CCtxInfo clCtx(m_pclVM);
      clCtx.m_nOptions = kOPTION_PARCOURS;
      // An accessor that cannot enumerate starts at kFIN, which gives a valid collection with a
      // count of zero. A failed element write clears b and ends the loop.
      for (int e = clEnumerateur.bEnumerateur() ? clEnumerateur.veGetPremier(&clCtx, m_pclErreur)
                                               : CManipObjetEnumerateurSimple::kFIN;
           e == CManipObjetEnumerateurSimple::kELEMENT && b; e = clEnumerateur.veGetSuivant(&clCtx, m_pclErreur)) {
        IObjetBase* piElement = clEnumerateur.vpiGetCourant(&clCtx, m_pclErreur);
        if (piElement == nullptr) continue;
        IObjetComposante* piComposante = piElement->vpiGetIObjetComposante();
        // The element is held through its own reference from here, released after the write, so
        // both interfaces can be let go first.
        CObjetDINO* pclElement = piComposante != nullptr ? CObjetDINO::s_pclGetKLObjetDINO(piComposante, 1) : nullptr;
        if (piComposante != nullptr) piComposante->vRelease();
        piElement->vRelease();
        // An element that yields no object is skipped.
        if (pclElement == nullptr) continue;
        b = __bSerialiseObjetDINO(pclElement);
        pclElement->vRelease();
        // Counts the references actually written, not the elements visited; the reader loops on
        // this number, so skipped elements must stay out of it.
        if (b) ++nNombre;
      }
    }
    if (b) {
      cl.SetNombreElement(nCompte, nNombre);
      cl.SetTaillePartie(nLongueur);
    }
  }
  piAccesseur->vRelease();
  return b;
}

// Returns 0 on success and 2 on failure. The object writes into a separate block first, because
// the D102 header needs the final length; a failing object therefore leaves no partial D102 block
// in the data.
int CSerialiseBIN::veSerialiseSpecifique(CObjetDINO* pclObjet) {
  IObjetComposante* piComposante = pclObjet != nullptr ? pclObjet->vpiGetObjetComposante() : nullptr;
  if (piComposante == nullptr) return 2;
  CSerialiseComposante clBloc(m_pclVM);
  clBloc.EcritEntetes();
  if (!piComposante->vbSerialise(&clBloc, m_pclErreur)) return 2;
  m_clDonnees << fb::kD102 << static_cast<u32>(clBloc.dwGetSize());
  if (clBloc.dwGetSize() != 0) m_clDonnees.Set(clBloc.pGetBuffer(), static_cast<unsigned long>(clBloc.dwGetSize()));
  return 0;
}

// Writes a reference, in one of three forms: the null mark, the specific mark followed directly by
// the object's D102 block, or the number of an instance whose values are stored in a record of
// their own.
bool CSerialiseBIN::__bSerialiseObjetDINO(CObjetDINO* pclObjet) {
  if (pclObjet == nullptr) {
    m_clDonnees << fb::kREFERENCE_NULLE;
    return true;
  }
  if (pclObjet->bSerialisationSpecifique(ISerialiseObjetComposante::FORMAT_BINAIRE)) {
    m_clDonnees << fb::kREFERENCE_SPECIFIQUE;
    return veSerialiseSpecifique(pclObjet) == 0;
  }
  CManipuleInstance* pcl = pclSerialiseInstance(pclObjet, pclObjet->vpclGetClasseDINO(), 0);
  if (pcl == nullptr) return false;
  // An instance that already has a kind keeps it; the object is attached only while the kind is
  // still GENRE_AUCUN. This comes before the cast and the number below.
  if (pcl->eGetGenre() == CManipuleInstance::GENRE_AUCUN) pcl->SetObjetDINO(pclObjet);
  m_clDonnees << static_cast<CSerialiseInstance*>(pcl)->nGetNumero();
  return true;
}

// ---- Reading --------------------------------------------------------------------------------------------------

int CSerialiseBIN::veGetClasseDINOInstanceSuivante(CClasseDINOExec*& pclClasse, int nNumero) {
  // Cleared first so that a return of 0 always comes with a null class. A return of 2 means the
  // class was found and the cursor is on the record's data.
  pclClasse = nullptr;
  if (!__bLocaliseInstances()) return 0;
  // A negative number becomes a very large unsigned one (-1 gives 4294967295), so the bound check
  // below rejects it as well.
  const auto n = static_cast<u32>(nNumero);
  if (n >= m_tabPositionInstance.size()) return 0;
  u64 nPosition = m_tabPositionInstance[n];
  u32 nClasse = 0;
  if (!__bVerifieMarque(nPosition, fb::kD101) || !__bLitU32(nPosition, nClasse)) return 0;
  CSerialiseClasse* pcl = _pclGetClasse(nClasse);
  if (pcl == nullptr) return 0;
  // The class already tied to the stored description wins; the main program's registry is asked by
  // short name only when there is none.
  if (pcl->pclGetClasseDINO() != nullptr) {
    pclClasse = pcl->pclGetClasseDINO();
  } else if (gpclMainVM != nullptr) {
    pclClasse = dynamic_cast<CClasseDINOExec*>(gpclMainVM->pclGetClasseDINO(pcl->pszGetNomCourt(), nullptr));
  }
  // The record's own class when the program's registry does not know the
  // name (the class the destination was made of).
  if (pclClasse == nullptr) {
    CSerialiseInstance* pclInstance = __pclInstanceNumero(n);
    CObjetDINO* pclObjet = pclInstance != nullptr ? pclInstance->pclGetObjetDINO() : nullptr;
    CClasseDINOExec* pclPropre = pclObjet != nullptr ? pclObjet->vpclGetClasseDINO() : nullptr;
    if (pclPropre != nullptr && STR_nCompareW(pclPropre->vpszGetNom(), pcl->pszGetNomCourt(), 3) == 0) {
      pclClasse = pclPropre;
    }
  }
  if (pclClasse == nullptr) return 0;
  // The cursor moves only once a class is found. It then stands after the marker and the class
  // number, where vbAvantDeserialiseMembreDINO expects the first property.
  m_nCurseur = nPosition;
  return 2;
}

bool CSerialiseBIN::vbAvantDeserialiseClasseDINO(CClasseDINOExec* pclClasse, CSerialiseClasse*& pclSauve) {
  if (!CSerialise::vbAvantDeserialiseClasseDINO(pclClasse, pclSauve)) return false;
  return _bConstruitDescriptionDeserialisationClasseDINO(pclClasse);
}

// Walks the record once without loading values, noting where each named item starts. The later
// calls work by property or accessor index and read from these positions, so they do not depend on
// the stored order. The cursor must already be on the first property.
bool CSerialiseBIN::vbAvantDeserialiseMembreDINO() {
  CSerialiseClasse* pcl = pclGetClasseCourante();
  if (pcl == nullptr) return false;
  // Properties and accessors described with an empty name have no data.
  for (int i = 0; i < pcl->m_clProprietes.tabFlux.nGetNombre(); ++i) {
    CProprieteBuffer& cl = pcl->m_clProprietes.tabFlux[i];
    if (cl.clNom.pszGet()[0] == 0) continue;
    cl.nPosition = m_nCurseur;
    // The step uses the type described in the data, not that of the present class, since the
    // stored bytes follow the former.
    if (!__bDecalePointeurDonnees(cl.clType)) return false;
  }
  for (int i = 0; i < pcl->m_clAccesseurs.tabFlux.nGetNombre(); ++i) {
    CElementBufferBase& cl = pcl->m_clAccesseurs.tabFlux[i];
    if (cl.clNom.pszGet()[0] == 0) continue;
    // The position noted is that of the length itself, which __bDeserialiseCollection reads again.
    // With an accessor at 200 and a length of 16, the cursor goes to 204 and then to 220.
    cl.nPosition = m_nCurseur;
    u32 n = 0;
    if (!__bLitU32(m_nCurseur, n) || n > m_nTailleDonnees - m_nCurseur) return false;
    m_nCurseur += n;
  }
  return true;
}

bool CSerialiseBIN::vbDeserialiseProprieteDINO(int nPropriete, CObjetDINO* pclObjet) {
  CSerialiseClasse* pcl = pclGetClasseCourante();
  if (pcl == nullptr || pclObjet == nullptr) return false;
  const CProprieteBuffer* pclFlux = pcl->m_clProprietes.pclGetFlux(nPropriete);
  // The property has no counterpart in the data: it keeps its present value and the load goes on.
  if (pclFlux == nullptr) return true;
  const CInfoProprieteDINO* pclPropriete = pcl->m_clProprietes.tabReel[static_cast<std::size_t>(nPropriete)].pclReel;
  const u16 w = pclPropriete->clType.wGetTypeMasque();
  if (w == 111 || w == 133) {
    // The object the property holds receives the stored values: it becomes
    // the instance of the stored number, filled by the instance loop.
    u64 nPosition = pclFlux->nPosition;
    u32 nNumero = 0;
    if (!__bLitU32(nPosition, nNumero)) return false;
    CSLevel clNiveau;
    bool b = pclObjet->vbEmpilePropriete(*pclPropriete, &clNiveau, m_pclVM, m_pclErreur);
    // Only a level that really holds type 111 is read as an object pointer, whatever the declared
    // type; anything else counts as no object.
    CObjetDINO* pclPorte = b && clNiveau.wGetTypeMasque() == 111
                                ? static_cast<CObjetDINO*>(CMemoireKL::s_pLitPointeur(clNiveau.pbyGetValeur()))
                                : nullptr;
    if (pclPorte == nullptr) {
      // A property that held no object when written keeps what it holds.
      b = b && nNumero == fb::kREFERENCE_NULLE;
    } else if (nNumero == fb::kREFERENCE_SPECIFIQUE) {
      // Its object wrote itself: it reads its own block in place.
      const u64 nCurseur = m_nCurseur;
      // vbDeserialiseSpecifique reads at the cursor, so the cursor is lent to the block, just
      // after the reference, and put back even when the read fails.
      m_nCurseur = nPosition;
      b = vbDeserialiseSpecifique(pclPorte);
      m_nCurseur = nCurseur;
    } else if (nNumero != fb::kREFERENCE_NULLE) {
      // ADRESSE_CREE goes with the address of an existing object, which is to be filled in place;
      // __bDeserialiseInstanceDINO passes the address of a slot instead, with ADRESSE_REFERENCE.
      CSerialiseInstance* pclInstance =
          pclDeserialiseInstanceDynamique(reinterpret_cast<unsigned char*>(pclPorte), STAdresseInstance::ADRESSE_CREE,
                                          nNumero, CSerialiseInstance::INSTANCE_DINO, pclPorte->vpclGetClasseDINO(), nullptr);
      if (pclInstance != nullptr) pclInstance->SetObjetDINO(pclPorte);
    }
    clNiveau.Purge(m_pclVM);
    return b;
  }
  if (w == 112) {
    CSLevel clNiveau;
    bool b = pclObjet->vbEmpilePropriete(*pclPropriete, &clNiveau, m_pclVM, m_pclErreur);
    if (b) {
      // The array is filled through the pointer the property pushed, so no setter is called. A
      // property without an array fails.
      auto* pclTableau = static_cast<CObjetTableau*>(CMemoireKL::s_pLitPointeur(clNiveau.pbyGetValeur()));
      u64 nPosition = pclFlux->nPosition;
      b = pclTableau != nullptr && __bDeserialiseTableau(nPosition, pclTableau);
    }
    clNiveau.Purge(m_pclVM);
    return b;
  }
  // Any other type: one value read into a zeroed value of the property's
  // type, then the setter.
  const CTypeCommun& clType = pclPropriete->clType;
  const int nTaille = clType.nGetSize();
  if (nTaille <= 0) return true;
  // The buffer has 16 bytes beyond the type's size, so an 8-byte value gets 24, and is zero before
  // bInitMemoire sets up the value.
  std::vector<unsigned char> tabValeur(static_cast<std::size_t>(nTaille) + 16, 0);
  unsigned char* pbyValeur = tabValeur.data();
  if (!CMemoireKL::bInitMemoire(pbyValeur, clType, m_pclVM, m_pclErreur)) return false;
  // The source type is the one stored and the destination type is the property's own; the two are
  // passed separately because they may differ.
  STDeserialise st;
  st.nSource = pclFlux->nPosition;
  st.pclTypeSource = &pclFlux->clType;
  st.pbyDestination = pbyValeur;
  st.pclTypeDestination = &clType;
  st.nTailleDestination = nTaille;
  bool b = true;
  // The value goes to the setter: no reference may wait in it.
  const CLectureTemporaire clTemporaire(*this);
  switch (__eDeserialise(st)) {
    // A failure does not return at once: the temporary value has been initialised and must still
    // reach TermMemoire below.
    case LECTURE_ECHEC: b = false; break;
    case LECTURE_FAITE: {
      CSLevel clNiveau;
      b = clNiveau.bFill(pbyValeur, clType.wGetType(), &clType, m_pclErreur) &&
          pclObjet->vbAffectePropriete(*pclPropriete, &clNiveau, m_pclVM, m_pclErreur);
      clNiveau.Purge(m_pclVM);
      break;
    }
    default: break;  // not handled: the property is not set
  }
  CMemoireKL::TermMemoire(pbyValeur, clType, nullptr, 1, 0, m_pclVM);
  return b;
}

bool CSerialiseBIN::vbDeserialiseAccesseurDINO(int nAccesseur, CObjetDINO* pclObjet) {
  CSerialiseClasse* pcl = pclGetClasseCourante();
  if (pcl == nullptr || pclObjet == nullptr) return false;
  const CElementBufferBase* pclFlux = pcl->m_clAccesseurs.pclGetFlux(nAccesseur);
  if (pclFlux == nullptr) return true;
  const CInfoAccesseurDINO* pclAccesseur = pcl->m_clAccesseurs.tabReel[static_cast<std::size_t>(nAccesseur)].pclReel;
  // The kind tested is that of the present class. Leaving here loses no alignment, as the cursor
  // was already moved past the accessor's data by its length.
  if (!bAccesseurCollection(pclAccesseur->nGenre)) return true;
  CGeneriqueConteneur* pclAdaptateur = CManipuleAccesseur::s_pclCree(pclObjet, pclAccesseur, m_pclVM, m_pclErreur);
  if (pclAdaptateur == nullptr) return false;
  auto* pclCollection = dynamic_cast<CGeneriqueCollectionModifiable*>(pclAdaptateur);
  // An accessor that gives no modifiable collection reads nothing.
  const bool b = pclCollection == nullptr || __bDeserialiseCollection(pclCollection, pclFlux->nPosition);
  CManipuleAccesseur::s_Libere(pclAdaptateur);
  return b;
}

// Appends one element per stored reference and hands each to the instance mechanism. Elements
// already in the collection are not removed here, and a failure midway leaves those added so far.
bool CSerialiseBIN::__bDeserialiseCollection(CGeneriqueCollectionModifiable* pclCollection, u64 nPosition) {
  u32 nLongueur = 0, nNombre = 0;
  // The length is compared with the bytes that remain rather than added to the position, so a huge
  // value cannot wrap round and pass.
  if (!__bLitU32(nPosition, nLongueur) || nLongueur > m_nTailleDonnees - nPosition) return false;
  const u64 nFin = nPosition + nLongueur;
  // Each element needs at least a 4-byte reference, so an impossible count is refused before
  // anything is added. The product is made in 64 bits: a count of 0x40000000 times 4 would wrap to
  // 0 in 32 bits.
  if (!__bLitU32(nPosition, nNombre) || !s_bDansBloc(nPosition, nFin, 4 * static_cast<u64>(nNombre))) return false;
  for (u32 i = 0; i < nNombre; ++i) {
    u32 nNumero = 0;
    if (!__bLitU32(nPosition, nNumero)) return false;
    CObjetDINO* pclElement = nullptr;
    if (!_s_bAjouteElementDINO(pclCollection, pclElement, m_pclVM, m_pclErreur)) return false;
    // An element that has no component object is left as it is.
    if (pclElement == nullptr) continue;
    if (nNumero == fb::kREFERENCE_NULLE || nNumero == fb::kREFERENCE_SPECIFIQUE) {
      pclElement->vRelease();
      continue;
    }
    CSerialiseInstance* pclInstance =
        pclDeserialiseInstanceDynamique(reinterpret_cast<unsigned char*>(pclElement), STAdresseInstance::ADRESSE_CREE,
                                        nNumero, CSerialiseInstance::INSTANCE_DINO, pclElement->vpclGetClasseDINO(), nullptr);
    if (pclInstance == nullptr) {
      pclElement->vRelease();
      return false;
    }
    // The object is attached to its instance before the local reference is given up.
    pclInstance->SetObjetDINO(pclElement);
    pclElement->vRelease();
  }
  return true;
}

CSerialiseInstance* CSerialiseBIN::__pclInstanceNumero(u32 nNumero) { return pclGetInstanceNumero(nNumero); }

// Reads a D102 block at the cursor through a local position, so the cursor itself does not move.
// The object must exist already and must still declare that it serialises itself in the binary
// format.
bool CSerialiseBIN::vbDeserialiseSpecifique(CObjetDINO* pclObjet) {
  IObjetComposante* piComposante = pclObjet != nullptr ? pclObjet->vpiGetObjetComposante() : nullptr;
  if (piComposante == nullptr || !pclObjet->bSerialisationSpecifique(ISerialiseObjetComposante::FORMAT_BINAIRE)) {
    return false;
  }
  u64 nPosition = m_nCurseur;
  u32 nLongueur = 0;
  if (!__bVerifieMarque(nPosition, fb::kD102) || !__bLitU32(nPosition, nLongueur) ||
      nLongueur > m_nTailleDonnees - nPosition) {
    return false;
  }
  CSerialiseComposante clBloc(m_pclVM);
  // Reads back the headers that EcritEntetes put at the front of the block, before the component
  // takes over. The block is limited to the stored length.
  if (!clBloc.bLitEntetes(m_pbyDonnees + nPosition, nLongueur)) return false;
  return piComposante->vbDeserialise(&clBloc, m_pclErreur);
}

// Restores a reference into a slot that holds an object pointer, following the three forms written
// by __bSerialiseObjetDINO.
bool CSerialiseBIN::__bDeserialiseInstanceDINO(unsigned char* pbySlot, u64 nPosition, CClasseDINOExec* pclClasse) {
  u32 nNumero = 0;
  if (!__bLitU32(nPosition, nNumero)) return false;
  if (nNumero == fb::kREFERENCE_SPECIFIQUE) {
    auto* pclObjet = static_cast<CObjetDINO*>(CMemoireKL::s_pLitPointeur(pbySlot));
    // An object that reads its own block has to be in the slot beforehand; none is created here.
    if (pclObjet == nullptr) return false;
    const u64 nCurseur = m_nCurseur;
    m_nCurseur = nPosition;
    const bool b = vbDeserialiseSpecifique(pclObjet);
    m_nCurseur = nCurseur;
    return b;
  }
  if (nNumero == fb::kREFERENCE_NULLE) {
    auto* pclObjet = static_cast<CObjetDINO*>(CMemoireKL::s_pLitPointeur(pbySlot));
    // The slot is emptied before the reference is released, so code run by that release cannot
    // find the old pointer in it.
    CMemoireKL::s_EcritPointeur(pbySlot, nullptr);
    if (pclObjet != nullptr) pclObjet->LibereReference(m_pclVM);
    return true;
  }
  return pclDeserialiseInstanceDynamique(pbySlot, STAdresseInstance::ADRESSE_REFERENCE, nNumero,
                                         CSerialiseInstance::INSTANCE_DINO, pclClasse, nullptr) != nullptr;
}

}  // namespace vj
