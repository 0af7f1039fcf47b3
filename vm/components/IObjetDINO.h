// IObjetDINO: what the native classes ask of the language face of a
// component object (CObjetDINO, which comes with the classes and component
// objects): whether it serialises itself in a format. The language face of
// an object that a component hands over is the machine's wrapper
// (CObjetDINO::s_pclGetKLObjetDINO), unless a test put its own hook.
#pragma once

namespace vj {

class IObjetComposante;

class IObjetDINO {
 public:
  // True when the object writes and reads itself in that format
  // (CSerialise::eFORMAT).
  virtual bool vbSerialisationSpecifique(int eFormat) = 0;

  // The language face of a component object (flag as the wrapper takes
  // it); null when it cannot be made or no hook is registered. The wrapper
  // takes its own reference.
  using PFN_Enveloppe = IObjetDINO* (*)(IObjetComposante* piObjet, int nFlag);
  static IObjetDINO* s_pclGetKLObjetDINO(IObjetComposante* piObjet, int nFlag) {
    PFN_Enveloppe pfn = ms_pfnEnveloppe != nullptr ? ms_pfnEnveloppe : ms_pfnEnveloppeMachine;
    return pfn != nullptr && piObjet != nullptr ? pfn(piObjet, nFlag) : nullptr;
  }
  // A test's own hook (null: the machine's wrapper again).
  static void s_SetEnveloppe(PFN_Enveloppe pfn) { ms_pfnEnveloppe = pfn; }
  // The machine's wrapper (CObjetDINO), registered when the machine loads.
  static void s_SetEnveloppeMachine(PFN_Enveloppe pfn) { ms_pfnEnveloppeMachine = pfn; }

 protected:
  ~IObjetDINO() = default;

 private:
  static inline PFN_Enveloppe ms_pfnEnveloppe = nullptr;
  static inline PFN_Enveloppe ms_pfnEnveloppeMachine = nullptr;
};

}  // namespace vj
