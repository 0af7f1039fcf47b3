// IObjetDINO: what the native classes ask of the language face of a
// component object (CObjetDINO, which comes with the classes and component
// objects): whether it serialises itself in a format. The language face of
// an object that a component hands over is made by the hook that its
// subsystem registers (s_SetEnveloppe); without one no object can be
// wrapped.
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
    return ms_pfnEnveloppe != nullptr && piObjet != nullptr ? ms_pfnEnveloppe(piObjet, nFlag) : nullptr;
  }
  static void s_SetEnveloppe(PFN_Enveloppe pfn) { ms_pfnEnveloppe = pfn; }

 protected:
  ~IObjetDINO() = default;

 private:
  static inline PFN_Enveloppe ms_pfnEnveloppe = nullptr;
};

}  // namespace vj
