// IObjetTableauModifiable: the changes of a component array (rows and
// columns 0-based). Slots after the six common ones: version, the row type
// description and the column type description (objects whose type word
// says what a row or a column holds; null when none), then for rows and for
// columns add-object, add-empty, add-from-parameter, insert-object,
// insert-empty, insert-from-parameter, then delete row, delete column,
// delete all, exchange rows, exchange columns, move row, move column.
// Answers as the collections': the empty forms, exchanges and moves
// 0x80000002 by default, the others 0x80000003. The add operations give
// the new row or column through pn.
//
// IObjetTableauCleModifiable: the same with keys (dynamic values) in place
// of numbers; its add operations take the key after the out position.
#pragma once

#include "include/IInterfaceObjetBase.h"

namespace vj {

class CAny;
class CCtxInfo;
class CXError;
class IObjetBase;

// What a row or column type description gives: its type word, and for a
// component object type (111) the native class.
class IDescriptionTypeTableau {
 public:
  virtual int vnGetVersionIDescriptionTypeTableau() { return 1; }
  virtual unsigned short vwGetType() = 0;
  virtual void* vpclGetClasseDINO() { return nullptr; }

 protected:
  ~IDescriptionTypeTableau() = default;
};

class IObjetTableauModifiable : public IInterfaceObjetBase {
 public:
  static constexpr unsigned int kVE_NON_IMPLEMENTE = 0x80000002u;
  static constexpr unsigned int kVE_NON_OFFERT = 0x80000003u;
  using C = CCtxInfo;
  using E = CXError;

  virtual int vnGetVersionIObjetTableauModifiable() { return 1; }
  virtual IDescriptionTypeTableau* vpiGetTypeLigne() { return nullptr; }
  virtual IDescriptionTypeTableau* vpiGetTypeColonne() { return nullptr; }
  virtual unsigned int veAjouteLigne(IObjetBase*, int*, C*, E*) { return kVE_NON_OFFERT; }
  virtual unsigned int veAjouteLigneVide(int*, C*, E*) { return kVE_NON_IMPLEMENTE; }
  virtual unsigned int veAjouteLigneParametre(int*, C*, E*) { return kVE_NON_OFFERT; }
  virtual unsigned int veInsereLigne(int, IObjetBase*, C*, E*) { return kVE_NON_OFFERT; }
  virtual unsigned int veInsereLigneVide(int, C*, E*) { return kVE_NON_IMPLEMENTE; }
  virtual unsigned int veInsereLigneParametre(int, C*, E*) { return kVE_NON_OFFERT; }
  virtual unsigned int veAjouteColonne(IObjetBase*, int*, C*, E*) { return kVE_NON_OFFERT; }
  virtual unsigned int veAjouteColonneVide(int*, C*, E*) { return kVE_NON_IMPLEMENTE; }
  virtual unsigned int veAjouteColonneParametre(int*, C*, E*) { return kVE_NON_OFFERT; }
  virtual unsigned int veInsereColonne(int, IObjetBase*, C*, E*) { return kVE_NON_OFFERT; }
  virtual unsigned int veInsereColonneVide(int, C*, E*) { return kVE_NON_IMPLEMENTE; }
  virtual unsigned int veInsereColonneParametre(int, C*, E*) { return kVE_NON_OFFERT; }
  virtual unsigned int veSupprimeLigne(int, C*, E*) { return kVE_NON_OFFERT; }
  virtual unsigned int veSupprimeColonne(int, C*, E*) { return kVE_NON_OFFERT; }
  virtual unsigned int veSupprimeTout(C*, E*) { return kVE_NON_OFFERT; }
  virtual unsigned int veEchangeLigne(int, int, C*, E*) { return kVE_NON_IMPLEMENTE; }
  virtual unsigned int veEchangeColonne(int, int, C*, E*) { return kVE_NON_IMPLEMENTE; }
  virtual unsigned int veDeplaceLigne(int, int, C*, E*) { return kVE_NON_IMPLEMENTE; }
  virtual unsigned int veDeplaceColonne(int, int, C*, E*) { return kVE_NON_IMPLEMENTE; }

 protected:
  ~IObjetTableauModifiable() = default;
};

class IObjetTableauCleModifiable : public IInterfaceObjetBase {
 public:
  static constexpr unsigned int kVE_NON_IMPLEMENTE = 0x80000002u;
  static constexpr unsigned int kVE_NON_OFFERT = 0x80000003u;
  using C = CCtxInfo;
  using E = CXError;
  using K = const CAny&;

  virtual int vnGetVersionIObjetTableauCleModifiable() { return 1; }
  virtual IDescriptionTypeTableau* vpiGetTypeLigne() { return nullptr; }
  virtual IDescriptionTypeTableau* vpiGetTypeColonne() { return nullptr; }
  virtual unsigned int veAjouteLigne(IObjetBase*, int*, K, C*, E*) { return kVE_NON_OFFERT; }
  virtual unsigned int veAjouteLigneVide(int*, K, C*, E*) { return kVE_NON_IMPLEMENTE; }
  virtual unsigned int veAjouteLigneParametre(int*, K, C*, E*) { return kVE_NON_OFFERT; }
  virtual unsigned int veInsereLigne(K, IObjetBase*, C*, E*) { return kVE_NON_OFFERT; }
  virtual unsigned int veInsereLigneVide(K, C*, E*) { return kVE_NON_IMPLEMENTE; }
  virtual unsigned int veInsereLigneParametre(K, C*, E*) { return kVE_NON_OFFERT; }
  virtual unsigned int veAjouteColonne(IObjetBase*, int*, K, C*, E*) { return kVE_NON_OFFERT; }
  virtual unsigned int veAjouteColonneVide(int*, K, C*, E*) { return kVE_NON_IMPLEMENTE; }
  virtual unsigned int veAjouteColonneParametre(int*, K, C*, E*) { return kVE_NON_OFFERT; }
  virtual unsigned int veInsereColonne(K, IObjetBase*, C*, E*) { return kVE_NON_OFFERT; }
  virtual unsigned int veInsereColonneVide(K, C*, E*) { return kVE_NON_IMPLEMENTE; }
  virtual unsigned int veInsereColonneParametre(K, C*, E*) { return kVE_NON_OFFERT; }
  virtual unsigned int veSupprimeLigne(K, C*, E*) { return kVE_NON_OFFERT; }
  virtual unsigned int veSupprimeColonne(K, C*, E*) { return kVE_NON_OFFERT; }
  virtual unsigned int veSupprimeTout(C*, E*) { return kVE_NON_OFFERT; }
  virtual unsigned int veEchangeLigne(K, K, C*, E*) { return kVE_NON_IMPLEMENTE; }
  virtual unsigned int veEchangeColonne(K, K, C*, E*) { return kVE_NON_IMPLEMENTE; }
  virtual unsigned int veDeplaceLigne(K, K, C*, E*) { return kVE_NON_IMPLEMENTE; }
  virtual unsigned int veDeplaceColonne(K, K, C*, E*) { return kVE_NON_IMPLEMENTE; }

 protected:
  ~IObjetTableauCleModifiable() = default;
};

}  // namespace vj
