// The option filter: the value object that stands for a combination
// variable indexed by options ("variable[options]"), which reads whether
// the variable holds those options and, assigned a boolean, adds or removes
// them.
//
// CModifieCombinaison: a pending change of a combination: the options (one
// reference), the mode (1 add, 2 remove, 0 not yet set) and the target, the
// value object whose combination changes (one reference). The target
// applies it to its own value (vbModifieCombinaison; variables apply it to
// their memory with bApplique: union without exclusion check, or
// difference).
//
// CFiltreOption: the filter, kind 33, whose value is a boolean (type 1).
// Reading it pushes true when the target's combination is not empty, the
// options are not empty, and the target holds all of them. Its objects come
// from per-thread recycling lists (InitRecyclage).
//
// Errors: conversion failures at place 115 (a filter prepared from a slot
// that is not a combination) and 112 (a filter assigned a value that does
// not convert to a boolean).
#pragma once

#include <cstddef>

#include "vm/objects/CObjetBase.h"
#include "vm/types/CObjetCombinaison.h"
#include "vm/utilities/CRecyclageThread.h"

namespace vj {

class CModifieCombinaison {
 public:
  enum EMode : i32 { MODE_AUCUN = 0, MODE_AJOUTE = 1, MODE_SUPPRIME = 2 };

  CModifieCombinaison() = default;
  // Takes one reference on the target over (none allowed).
  explicit CModifieCombinaison(CGeneriqueObjet* pclCible) noexcept : m_pclCible(pclCible) {}
  CModifieCombinaison(const CModifieCombinaison&) = delete;
  CModifieCombinaison& operator=(const CModifieCombinaison&) = delete;
  ~CModifieCombinaison();

  // The slot's combination becomes the options (the slot keeps none); a
  // slot of another type fails at place 115.
  bool bPrepareCombinaison(CSLevel* pclNiveau, CXError* pclErreur);
  // The slot as a boolean: true adds, false removes; a value that does not
  // convert fails at place 112.
  bool bPrepareModification(CSLevel* pclNiveau, CXError* pclErreur);
  // Applies the change to a value: union without exclusion check (add) or
  // difference (remove); false for a mode not set.
  bool bApplique(CManipuleCombinaison& clValeur) const;

  const CManipuleCombinaison& clGetOptions() const noexcept { return m_clOptions; }
  EMode eGetMode() const noexcept { return static_cast<EMode>(m_eMode); }
  CGeneriqueObjet* pclGetCible() const noexcept { return m_pclCible; }

 protected:
  CManipuleCombinaison m_clOptions;
  i32 m_eMode = MODE_AUCUN;
  CGeneriqueObjet* m_pclCible = nullptr;  // one reference held
};

class CFiltreOption final : public CObjetBase, public CModifieCombinaison {
 public:
  // Takes one reference on the target over.
  explicit CFiltreOption(CGeneriqueObjet* pclCible) noexcept : CModifieCombinaison(pclCible) {}

  int eGetType() override { return TYPE_FILTRE_OPTION; }
  unsigned short vwGetFullType(CVM*) override { return 1; }
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  // bPrepareModification, then the target's vbModifieCombinaison.
  bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  // A new filter (count 1) sharing the target and the options; the mode is
  // not copied.
  CGeneriqueObjet* vpiCopie() override;

  // Per-thread recycling of the objects' memory (the pool functions of
  // TRecyclage, CRecyclageThread.h).
  static void InitRecyclage(unsigned int nPool, unsigned int nCleThread, int nMaximum) {
    TRecyclage<CFiltreOption>::InitRecyclage(nPool, nCleThread, nMaximum);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CFiltreOption>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CFiltreOption>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CFiltreOption>::Libere(p, n); }
  // The blocks waiting in the class's pool of the table in use.
  static int s_nGetNbRecycle() noexcept;

 protected:
  ~CFiltreOption() override = default;
};

}  // namespace vj
