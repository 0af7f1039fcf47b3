/*
 * Converts variant trees to JSON and back, with the walker of each side calling the visitors
 * defined here. On writing, a member's name is written first, then DESCEND takes the walk on to
 * its value; nested objects recurse through bSerialise. On reading, each visitor holds one target,
 * and a nested object, member or element gets a new visitor on the stack aimed at the child.
 * Containers are attached to their target before they are filled, so a failure midway leaves a
 * partly built result that the caller must not take as complete.
 */
#include "vm/builtins/VisiteursJSON.h"

#include "include/IContenuJSON.h"
#include "include/IElementJSON.h"
#include "include/IGenerateurJSON.h"
#include "include/IObjetJSON.h"
#include "include/ITableauJSON.h"
#include "vm/arrays/CObjetTableau.h"
#include "util/errors/CXError.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/objects/CFaceTableauVariant.h"
#include "vm/serialise/CNiveauEcritureJSON.h"
#include "vm/serialise/CSerialise.h"
#include "vm/serialise/CSerialiseJSON.h"

namespace vj {

namespace {

// A new variant array of n elements held by a dynamic value (type 142);
// the array, or null with the error filled.
CObjetTableau* pclTableauDans(CAny& clValeur, int n, CVM* pclVM, CXError* pclErreur) {
  CObjetTableau* pclTableau = CObjetAny::s_pclCreeTableau(n, pclVM, pclErreur);
  if (pclTableau == nullptr) return nullptr;
  auto* piFace = new CFaceTableauVariant(pclTableau);  // takes over the array's reference
  clValeur = CAny();
  // The type is set before SetValue, because pclGetKind() has to give the kind that stores an
  // object.
  clValeur.__SetType(CObjetAny::kTYPE_TABLEAU_VARIANT, 0);
  clValeur.pclGetKind()->SetValue(static_cast<IObjetBase*>(piFace));
  // Drops the creation reference, leaving the value as the holder. The array pointer returned
  // below is borrowed: it is good only while something keeps this face alive.
  piFace->vRelease();
  return pclTableau;
}

// The array must already have the length of the JSON array, as the visitor fills existing elements
// and never adds one.
int nRemplitTableau(CObjetTableau* pclTableau, ITableauJSON& clTableau, CVM* pclVM, CXError* pclErreur) {
  CDeserialiseTableauAnyJSON cl(pclTableau, pclVM, pclErreur);
  return clTableau.veParcourtElement(cl);
}

}  // namespace

// ---- Writing ------------------------------------------------------------------------------------------------

int CSerialiseAnyJSON::veVisiteValeur(const CAny& clValeur) {
  return m_piGenerateur->vbEcritValeur(&clValeur) ? CONTINUE : ARRETE;
}

bool CSerialiseAnyJSON::bSerialise(CObjetAny* pclVariant) {
  if (pclVariant == nullptr || m_piGenerateur == nullptr) return false;
  // This object counts one nesting level for as long as it lives, so it must stay a named local
  // that covers the whole walk of the members. The test comes before vnDebutObjet: a refused level
  // writes no opening.
  const CNiveauEcritureJSON clNiveau(m_pclErreur);
  if (!clNiveau.bAccepte()) return false;
  const int nJeton = m_piGenerateur->vnDebutObjet();
  const int e = pclVariant->eParcourtMembre(*this);
  if (e == ECHEC || e == ARRETE) return false;  // the object stays open: the document fails
  m_piGenerateur->vFinObjet(nJeton);
  return true;
}

// A failure climbs through here: the inner object answers ARRETE, which ends the outer walk, whose
// own bSerialise then returns false, up to the root.
int CSerialiseAnyJSON::veVisiteObjet(CObjetAny* pclVariant) { return bSerialise(pclVariant) ? CONTINUE : ARRETE; }

int CSerialiseAnyJSON::veVisiteMembre(CObjetAny* pclMembre) {
  if (pclMembre == nullptr) return ARRETE;
  m_piGenerateur->vEcritNomMembre(pclMembre->clGetNom().pszGetNom());
  return DESCEND;
}

int CSerialiseAnyJSON::veVisiteTableau(CObjetTableau* pclTableau) {
  return CSerialiseJSON::s_bSerialiseTableau(pclTableau, m_piGenerateur, m_pclVM, m_pclErreur) ? CONTINUE : ARRETE;
}

int CSerialiseAnyJSON::veVisiteClasse(CInstanceClasse* pclInstance) {
  return CSerialiseJSON::s_bSerialiseClasse(pclInstance, m_piGenerateur, m_pclVM, m_pclErreur) ? CONTINUE : ARRETE;
}

int CSerialiseAnyJSON::veVisiteStructure(CObjetStructureDynamique* pclStructure) {
  return CSerialiseJSON::s_bSerialiseStructure(pclStructure, m_piGenerateur, m_pclVM, m_pclErreur) ? CONTINUE
                                                                                                   : ARRETE;
}

// ---- Reading ------------------------------------------------------------------------------------------------

int CDeserialiseAnyJSON::veVisiteValeur(CAny& clValeur) {
  // The parser may hand over the target itself as the value; it is then already in place and the
  // copy is skipped.
  if (&clValeur != m_pclCible) *m_pclCible = clValeur;
  return kSUCCES;
}

int CDeserialiseAnyJSON::veVisiteObjet(IObjetJSON& clObjet) {
  // Allocated before the target is emptied, so running out of memory leaves the old value there.
  auto* pcl = new (std::nothrow) CObjetAny();
  if (pcl == nullptr) return kECHEC;
  *m_pclCible = CAny();
  m_pclCible->__SetType(CObjetAny::kTYPE_VARIANT, 0);
  m_pclCible->pclGetKind()->SetValue(static_cast<IObjetBase*>(pcl));
  CDeserialiseObjetAnyJSON cl(pcl, m_pclVM, m_pclErreur);
  const int e = clObjet.veParcourtMembre(cl);
  pcl->vRelease();  // the value keeps its own
  return e;
}

int CDeserialiseAnyJSON::veVisiteTableau(ITableauJSON& clTableau) {
  CObjetTableau* pclTableau = pclTableauDans(*m_pclCible, clTableau.vnGetNbElement(), m_pclVM, m_pclErreur);
  if (pclTableau == nullptr) return kECHEC;
  return nRemplitTableau(pclTableau, clTableau, m_pclVM, m_pclErreur);
}

int CDeserialiseObjetAnyJSON::veVisiteValeur(CAny& clValeur) {
  m_pclCible->SetValeur(clValeur);
  return kSUCCES;
}

int CDeserialiseObjetAnyJSON::veVisiteObjet(IObjetJSON& clObjet) {
  CDeserialiseObjetAnyJSON cl(m_pclCible, m_pclVM, m_pclErreur);
  // The object's members go straight into the current target, with no new variant in between. For
  // {"a":{"b":1}}, veVisiteMembre builds a, this method runs with a as target, and b is built
  // under a.
  return clObjet.veParcourtMembre(cl);
}

int CDeserialiseObjetAnyJSON::veVisiteMembre(const CNomStandard& clNom, IElementJSON& clElement) {
  CObjetAny* pclMembre = m_pclCible->pclConstruitMembre(clNom);
  if (pclMembre == nullptr) return kECHEC;
  CDeserialiseObjetAnyJSON cl(pclMembre, m_pclVM, m_pclErreur);
  const int e = clElement.veAccepte(cl);
  // The reference from pclConstruitMembre is released on success and failure alike, after the walk
  // that uses the member.
  pclMembre->vRelease();
  return e;
}

int CDeserialiseObjetAnyJSON::veVisiteTableau(ITableauJSON& clTableau) {
  CAny clValeur;
  CObjetTableau* pclTableau = pclTableauDans(clValeur, clTableau.vnGetNbElement(), m_pclVM, m_pclErreur);
  if (pclTableau == nullptr) return kECHEC;
  // pGetValeur gives the address of the stored pointer, hence the extra dereference. clValeur
  // keeps the face, and so the array, alive until the fill below has ended.
  IObjetBase* piFace = *static_cast<IObjetBase* const*>(clValeur.pGetValeur());
  m_pclCible->SetTableauVariant(piFace);
  return nRemplitTableau(pclTableau, clTableau, m_pclVM, m_pclErreur);
}

int CDeserialiseTableauAnyJSON::veVisiteElement(IElementJSON& clElement) {
  // The index moves on even when the element fails. With 2 elements, the visits use 0 and 1, and a
  // third gets n = 2 and is refused before any address is computed.
  const int n = m_nIndice++;
  if (m_pclCible == nullptr || n < 0 || n >= m_pclCible->nGetNbElement()) return kECHEC;
  auto* pclElement = reinterpret_cast<CAny*>(m_pclCible->pbyGetStockage() +
                                             static_cast<i64>(n) * m_pclCible->nGetTailleElement());
  CDeserialiseAnyJSON cl(pclElement, m_pclVM, m_pclErreur);
  return clElement.veAccepte(cl);
}

}  // namespace vj
