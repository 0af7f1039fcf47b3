// The overloads of a control's event code. The machine keeps, for each
// control whose event code was touched, an overload set: one procedure
// value per event number, which starts as the control's own compiled code
// for that event. The user-interface component holds the set (the control
// owns it and ends it with vRelease), asks whether an event is overloaded
// and has the machine run the overload in place of the compiled code.
//
// - CSurchargeTraitementElement: the owning list of overloads, in creation
//   order (deleting the set deletes them).
// - CSurchargeTraitementChamp: the set of one control (not counted; the
//   control is not counted either).
// - CSurchargeTraitement: the overload of one event: a procedure value (not
//   thread-safe) that tells its set of every successful addition or
//   removal, so that the control hears that the event's code changed.
//   Overloads are never removed one by one; they go with their set.
//
// No lock of their own: overloads are procedure values that are not
// thread-safe, used by the thread of the control's machine.
#pragma once

#include "include/ISurchargeTraitement.h"
#include "vm/code/CObjetProcedure.h"
#include "vm/utilities/CZList.h"

namespace vj {

class CSurchargeTraitement;
class IObjetAPCode;

class CSurchargeTraitementElement {
 public:
  CSurchargeTraitementElement() = default;
  CSurchargeTraitementElement(const CSurchargeTraitementElement&) = delete;
  CSurchargeTraitementElement& operator=(const CSurchargeTraitementElement&) = delete;
  virtual ~CSurchargeTraitementElement() = default;

  // The first overload of that event; when there is none, null, or with
  // bCree a new one (__vpclCreeTraitement, which may give none).
  CSurchargeTraitement* pclGetTraitement(unsigned int nTraitement, bool bCree);
  // Appends a copy of each overload of the source, in order (independent
  // parts, shared delegates), each with the source overload's event.
  void Copie(const CSurchargeTraitementElement& clSource);
  // The event's code changed.
  virtual void vNotifieModification(unsigned int nTraitement) = 0;
  // A new overload of the event at the tail of the list, or null.
  virtual CSurchargeTraitement* __vpclCreeTraitement(unsigned int nTraitement) = 0;

  CTZListDelete<CSurchargeTraitement>& clGetListe() { return m_clListe; }
  const CTZListDelete<CSurchargeTraitement>& clGetListe() const { return m_clListe; }

 private:
  CTZListDelete<CSurchargeTraitement> m_clListe;
};

class CSurchargeTraitementChamp final : public CSurchargeTraitementElement, public ISurchargeTraitement {
 public:
  explicit CSurchargeTraitementChamp(IObjetAPCode* piChamp) : m_piChamp(piChamp) {}

  // Tells the control.
  void vNotifieModification(unsigned int nTraitement) override;
  // The control's machine (none: null); a new overload at the tail; when
  // the control's code owner has compiled code for the event in the code
  // index of the machine's execution context, that code is its only
  // treatment, else it starts empty.
  CSurchargeTraitement* __vpclCreeTraitement(unsigned int nTraitement) override;

  // ---- ISurchargeTraitement.
  // Deletes the set and its overloads at once.
  void vRelease() override { delete this; }
  // The event has an overload and it is valid.
  bool vbTraitementSurcharge(unsigned int nTraitement) override;
  // The overload of the event when it is valid, else null (the control's
  // own code then runs).
  CGeneriqueProcedure* vpclGetTraitement(unsigned int nTraitement, signed char bOption) override;

  // A new set for the control holding copies of the source's overloads;
  // null for a null source (or a set this machine did not make).
  static CSurchargeTraitementChamp* s_pclDuplique(ISurchargeTraitement* piSource, IObjetAPCode* piChamp);

  IObjetAPCode* piGetChamp() const { return m_piChamp; }

 private:
  ~CSurchargeTraitementChamp() override = default;
  IObjetAPCode* m_piChamp;  // not counted
};

class CSurchargeTraitement final : public CObjetProcedure, public CZList {
 public:
  // Empty, linked at the tail of the owner's list.
  CSurchargeTraitement(CSurchargeTraitementElement& clProprietaire, unsigned int nTraitement);
  // A copy of the source (independent parts, shared delegates) linked at
  // the tail of the owner's list, with the source's event.
  CSurchargeTraitement(CSurchargeTraitementElement& clProprietaire, const CSurchargeTraitement& clSource);
  // Unlinks the overload, then ends the procedure value.
  ~CSurchargeTraitement() override;

  // The procedure value's operation; on success the owner is told.
  bool bAjouteTraitement(CSLevel* pclValeur, CVM* pclVM, CXError* pclErreur) override;
  bool bSupprimeTraitement(CSLevel* pclValeur, CVM* pclVM, CXError* pclErreur) override;

  unsigned int nGetTraitement() const { return m_nTraitement; }
  CSurchargeTraitementElement* pclGetProprietaire() const { return m_pclProprietaire; }

 private:
  CSurchargeTraitementElement* m_pclProprietaire;
  unsigned int m_nTraitement;
};

}  // namespace vj
