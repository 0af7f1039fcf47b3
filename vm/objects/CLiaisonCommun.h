// CLiaisonCommun: what both sides of a data binding share (counted,
// atomically): the value object it designates, held with one reference,
// and its property links (CProprieteLiaison), which it owns. The links of
// a binding hold a reference on it; each names its counterpart on the
// other side. The property links reach their value through the bound
// object when they are used without an object.
//
// CLiaisonCible and CLiaisonSource (CLiaisonCible.h, CLiaisonSource.h) are
// the target and source sides. One thread at a time uses a binding (the
// target's machine); only the counts are atomic.
#pragma once

#include <vector>

#include "vm/objects/CGeneriqueObjet.h"
#include "vm/utilities/CAddRefRelease.h"

namespace vj {

class CProprieteLiaison;

class CLiaisonCommun : public CAddRefRelease {
 public:
  CLiaisonCommun();
  // Releases the bound object and deletes the links left.
  ~CLiaisonCommun() override;

  // Takes one reference on the new object (null allowed) and releases the
  // previous one.
  void SetObjetLiaison(CGeneriqueObjet* pcl) {
    if (pcl != nullptr) pcl->vAddRef();
    CGeneriqueObjet* pclAncien = m_pclObjet;
    m_pclObjet = pcl;
    if (pclAncien != nullptr) pclAncien->vRelease();
  }
  // Without a reference.
  CGeneriqueObjet* pclGetObjetLiaison() const noexcept { return m_pclObjet; }

  // ---- The links.
  int nGetNbLien() const noexcept { return static_cast<int>(m_tabLien.size()); }
  CProprieteLiaison* pclGetLien(int i) const { return m_tabLien[static_cast<std::size_t>(i)]; }
  // Appends a link, which the binding now owns.
  void AjouteLien(CProprieteLiaison* pcl) { m_tabLien.push_back(pcl); }
  // Takes a link out of the array without deleting it (the caller does);
  // the side learns it through _vLienRetire.
  void RetireLien(CProprieteLiaison* pcl);
  // For each own link: its counterpart is taken out of its owner and
  // deleted (deleted alone when it has no owner); then the own links are
  // deleted and the array emptied.
  void _SupprimeLiaison();

 protected:
  // A link of this side was taken out by the other side.
  virtual void _vLienRetire(CProprieteLiaison*) {}

 private:
  CGeneriqueObjet* m_pclObjet = nullptr;
  std::vector<CProprieteLiaison*> m_tabLien;
};

}  // namespace vj
