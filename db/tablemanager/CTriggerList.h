// CTriggerList: the triggers of one table in one engine context, kept by
// the table's data access parameters: one per function and position (0
// HAjoute, 3 HEcrit, 16 HModifie, 18 HRaye, 21 HSupprime; 1 before, 2
// after), each calling a procedure of the application through the
// context's machine. The registry is made on the first trigger.
//
// Threads: the context's only; the list has no lock.
#pragma once

#include <memory>
#include <string>

#include "db/tablemanager/CHashTrigger.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CContext;

class CTriggerList {
 public:
  // The position letters a trigger run gives the context's variable 2 (it
  // also names the file in 26 and the function in 14).
  static constexpr u32 kLETTRE_AVANT = 'A';
  static constexpr u32 kLETTRE_APRES = 'P';

  CTriggerList() = default;
  CTriggerList(const CTriggerList&) = delete;
  CTriggerList& operator=(const CTriggerList&) = delete;

  // The table whose triggers these are (the parameters' name).
  void SetTableName(const wchar_t* psz) { m_sTable = psz != nullptr ? psz : L""; }
  const wchar_t* pszGetTableName() const { return m_sTable.c_str(); }

  // A trigger calling the procedure of that name, active, in place of the
  // one of the same function and position: 72604 with the name when the
  // context's machine (or a context without one) knows no such procedure.
  void xAddTrigger(unsigned int nFonction, CTrigger::ePOSITION ePosition, const wchar_t* pszProcedure,
                   CContext* pclContexte);
  // Each does nothing when there is no such trigger.
  void xDeleteTrigger(unsigned int nFonction, CTrigger::ePOSITION ePosition);
  void xActivateTrigger(unsigned int nFonction, CTrigger::ePOSITION ePosition);
  void xDeActivateTrigger(unsigned int nFonction, CTrigger::ePOSITION ePosition);
  // The trigger of that function and position, or null (no reference).
  CTrigger* _xpclGetTrigger(unsigned int nFonction, CTrigger::ePOSITION ePosition) const;
  // True when a trigger of the function at that moment is there and active
  // (xbExecuteTrigger would run it).
  bool bTriggerActif(unsigned int nFonction, CTrigger::ePOSITION ePosition) const {
    const CTrigger* pcl = _xpclGetTrigger(nFonction, ePosition);
    return pcl != nullptr && pcl->bGetActive();
  }
  // Runs the active trigger of that function and position, with the
  // context's trigger variables set: false when there is none; its
  // procedure's failure is raised.
  bool xbExecuteTrigger(CContext* pclContexte, unsigned int nFonction, CTrigger::ePOSITION ePosition);
  // One line per trigger appended to the text ("\r\n" between lines): the
  // table, the procedure, the function, 'A' before or 'P' after, '1'
  // active or '0', separated by tabs.
  void xHListeTrigger(std::wstring* ps) const;
  // Both empty, or as many triggers each with an equal one under its key.
  bool bEquals(const CTriggerList& cl) const;
  // The other's triggers in place of ours (copies sharing the procedures).
  void xCopy(const CTriggerList& cl);

 private:
  std::wstring m_sTable;
  std::unique_ptr<CHashTrigger> m_pclRegistre;
};

}  // namespace vj
