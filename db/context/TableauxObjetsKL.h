// Arrays of the language whose elements are administration objects of the
// engine (tasks, backup descriptions, scheduled optimisations, view
// schedules, replication configurations), made through the machine for the
// list functions of the context. The caller owns the array it is given.
//
// Failures raise: the machine's own error when it refuses the array,
// 72326 when a reply's part is no object of the kind.
#pragma once

#include <string>
#include <vector>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "include/IKLTableau.h"
#include "include/IObjetComposante.h"
#include "include/IVM.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"
#include "util/platform/VJTypes.h"

namespace vj::tabobjets {

inline constexpr unsigned int kSOURCE = 3;

// The number of parts of a reply (0 when it holds none).
inline u32 nNombreParties(const CVJBuffer& clReponse) {
  const u8* p = clReponse.pGetBuffer();
  if (p == nullptr || clReponse.dwGetSize() < 4) return 0;
  return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
         static_cast<u32>(p[3]) << 24;
}

// The array's reference, given up on every path but the one that hands it
// out.
class CTableauTenu {
 public:
  CTableauTenu(IKLTableau* pi, IVM* piVM) : m_pi(pi), m_piVM(piVM) {}
  CTableauTenu(const CTableauTenu&) = delete;
  CTableauTenu& operator=(const CTableauTenu&) = delete;
  ~CTableauTenu() {
    if (m_pi != nullptr) m_pi->vRelease(m_piVM);
  }
  IKLTableau* pi() const { return m_pi; }
  IKLTableau* piDonne() {
    IKLTableau* pi = m_pi;
    m_pi = nullptr;
    return pi;
  }

 private:
  IKLTableau* m_pi;
  IVM* m_piVM;
};

// Whether the reply holds nNombre parts from nPremiere on (an array can
// hold them): each part takes at least the u32 of its length, so a count
// the reply's bytes cannot hold is refused before an array is made for it.
inline bool bNombreValide(const CVJBuffer& clReponse, u32 nPremiere, u32 nNombre) {
  const u32 nParties = nNombreParties(clReponse);
  if (nPremiere > nParties || nNombre > nParties - nPremiere || nNombre > 0x7FFFFFFFu) return false;
  const u64 nOctets = clReponse.dwGetSize();
  return (static_cast<u64>(nPremiere) + nNombre) * 4 <= nOctets - 4;
}

// A new array of n (0 or more) empty elements of T's class.
template <class T>
IKLTableau* xpiCreeTableau(IVM* piVM, int n) {
  if (piVM == nullptr) xThrowError(kSOURCE, 2101, kQB_ERREUR_GPF);
  IKLTableau* pi = piVM->piCreeTableau(static_cast<IVM::EModeAgrandissement>(0));
  if (pi == nullptr) xThrowError(kSOURCE, 2102, kQB_ERREUR_GPF);
  CTableauTenu clTenu(pi, piVM);
  _CXErrorModule7 clErreur;
  int nDim = n;
  if (!pi->vbAlloueObjetComposante(T::ms_piType, 0, 1, &nDim, piVM, &clErreur)) {
    if (clErreur.nGetUserErrorCode() == 0) clErreur.SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
    throw clErreur;
  }
  return clTenu.piDonne();
}

// The object of element i, made and stored there when the element holds
// none (borrowed: the array holds it).
template <class T>
T* xpclElement(IKLTableau* pi, int i) {
  _CXErrorModule7 clErreur;
  IObjetComposante* piObjet = nullptr;
  if (!pi->vbLitObjetComposante(i, piObjet, &clErreur)) throw clErreur;
  if (piObjet != nullptr) {
    T* pcl = dynamic_cast<T*>(piObjet);
    if (pcl == nullptr) xThrowError(kSOURCE, 2103, kQB_ERREUR_GPF);
    return pcl;
  }
  T* pcl = T::s_pclCreeObjet(nullptr, &clErreur);
  if (pcl == nullptr) throw clErreur;
  bool b = pi->vbEcritObjetComposante(i, static_cast<IObjetComposante*>(pcl), &clErreur);
  // The element must hold it now (a class the machine does not know gets
  // no language object): the array's reference is then the only one.
  if (b) b = pi->vbLitObjetComposante(i, piObjet, &clErreur) && piObjet == static_cast<IObjetComposante*>(pcl);
  pcl->dwRelease();
  if (!b) {
    if (clErreur.nGetUserErrorCode() == 0) clErreur.SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
    throw clErreur;
  }
  return pcl;
}

// The parts of a reply from nPremiere on, each an object of T after its
// kind byte, read by fLit(T*, CVJBuffer*) (false: no such object), into
// element k - nPremiere of a new array of nNombre elements. A count beyond
// the parts the reply holds is damage, refused before the array is made.
template <class T, class F>
IKLTableau* xpiTableauDeReponse(IVM* piVM, const CVJBuffer& clReponse, u32 nPremiere, u32 nNombre, F fLit) {
  const u8* p = clReponse.pGetBuffer();
  const u64 n = clReponse.dwGetSize();
  if (!bNombreValide(clReponse, nPremiere, nNombre)) xThrowError(kSOURCE, 2104, kQB_ERREUR_GPF);
  CTableauTenu clTenu(xpiCreeTableau<T>(piVM, static_cast<int>(nNombre)), piVM);
  for (u32 k = 0; k < nNombre; ++k) {
    CVJBuffer clPartie;
    u8 byGenre = 0;
    if (!CCorpsClientServeur::s_bLitPartie(p, n, nPremiere + k, &clPartie)) xThrowError(kSOURCE, 2105, kQB_ERREUR_GPF);
    clPartie.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    if (!clPartie.Get(&byGenre, 1)) xThrowError(kSOURCE, 2106, kQB_ERREUR_GPF);
    T* pcl = xpclElement<T>(clTenu.pi(), static_cast<int>(k));
    if (!fLit(pcl, &clPartie)) xThrowError(kSOURCE, 2107, kQB_ERREUR_GPF);
  }
  return clTenu.piDonne();
}

// Every part of a reply, one object of T each, into a new array.
template <class T, class F>
IKLTableau* xpiTableauDeReponseEntiere(IVM* piVM, const CVJBuffer& clReponse, F fLit) {
  return xpiTableauDeReponse<T>(piVM, clReponse, 0, nNombreParties(clReponse), fLit);
}

// A new array of Unicode strings (element type 16), one per text in
// order.
inline IKLTableau* xpiTableauTextes(IVM* piVM, const std::vector<std::wstring>& tab) {
  constexpr int kTYPE_CHAINE_UNICODE = 16;
  if (piVM == nullptr) xThrowError(kSOURCE, 2108, kQB_ERREUR_GPF);
  if (tab.size() > 0x7FFFFFFFu) xThrowError(kSOURCE, 2109, kQB_ERREUR_GPF);
  IKLTableau* pi = piVM->piCreeTableau(static_cast<IVM::EModeAgrandissement>(0));
  if (pi == nullptr) xThrowError(kSOURCE, 2110, kQB_ERREUR_GPF);
  CTableauTenu clTenu(pi, piVM);
  _CXErrorModule7 clErreur;
  if (!pi->vbAlloue(kTYPE_CHAINE_UNICODE, static_cast<int>(tab.size()), piVM, &clErreur)) throw clErreur;
  for (std::size_t i = 0; i < tab.size(); ++i)
    if (!pi->vbEcritChaine(static_cast<int>(i), tab[i].c_str(), &clErreur)) throw clErreur;
  return clTenu.piDonne();
}

}  // namespace vj::tabobjets
