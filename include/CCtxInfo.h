// CCtxInfo: the call context that the machine hands to every operation of
// a component object (it lives on the caller's stack for one call). Its
// fields, in order:
//   u32      size, always 32
//   IVM*     the calling machine
//   list     the attribute list of the receiving variable (an orphan
//            adoption only; else null)
//   part*    the call part of a CCtxAppel (null in a plain context)
//   u32 x 3  reserved, 0
// then the machine's own additions: an option word (32: a walk of a native
// object's members for a dump), for a method call the slot that receives
// its result (RetourMethodeComposante), and for a call of an object as a
// function, that call's argument count and information.
//
// CCtxAppel: the context of the accessor, property and copy calls of the
// interpreter; its call part holds the calling machine, four words -1, a
// word 0, a byte 1, a byte 0, the section of component objects held around
// the call (CSectionCritiqueDINO; a component that must block gives it back
// through vLibereSectionCritique) and a word 0.
#pragma once

#include <cstdint>

namespace vj {

class CListeAttributCommun;
class CSectionCritiqueDINO;
class CSLevel;
class IInfoKLAppel;
class IListeAttribut;
class IVM;

class CCtxInfo {
 public:
  static constexpr std::uint32_t kTAILLE = 32;

  struct STPartieAppel {
    IVM* piVM = nullptr;
    std::int32_t tabMoinsUn[4] = {-1, -1, -1, -1};
    std::int32_t nZero = 0;
    std::uint8_t byUn = 1;
    std::uint8_t byZero = 0;
    CSectionCritiqueDINO* pclSection = nullptr;
    std::int32_t nZeroFin = 0;
  };

  explicit CCtxInfo(IVM* piVM = nullptr) : m_piVM(piVM) {}
  CCtxInfo(const CCtxInfo&) = delete;
  CCtxInfo& operator=(const CCtxInfo&) = delete;
  virtual ~CCtxInfo() = default;
  IVM* piGetVM() const { return m_piVM; }

  std::uint32_t m_nTaille = kTAILLE;
 private:
  IVM* m_piVM;

 public:
  const CListeAttributCommun* m_pclListeAttribut = nullptr;
  STPartieAppel* m_pstAppel = nullptr;
  std::uint32_t m_tabReserve[3] = {};

  unsigned int m_nOptions = 0;
  CSLevel* m_pclRetour = nullptr;  // the return slot of a method call, or none
  // The call in progress when a component object is called as a function:
  // its argument count and the caller's call information.
  int m_nNbArgument = 0;
  IInfoKLAppel* m_piInfoAppel = nullptr;
  // The declaration of the variable being created (its attributes as
  // components see them), or none.
  const IListeAttribut* m_piDeclaration = nullptr;
};

class CCtxAppel : public CCtxInfo {
 public:
  // REQUIRES: the section, when given, outlives the call.
  explicit CCtxAppel(IVM* piVM, CSectionCritiqueDINO* pclSection = nullptr) : CCtxInfo(piVM) {
    m_stAppel.piVM = piVM;
    m_stAppel.pclSection = pclSection;
    m_pstAppel = &m_stAppel;
  }

 private:
  STPartieAppel m_stAppel;
};

}  // namespace vj
