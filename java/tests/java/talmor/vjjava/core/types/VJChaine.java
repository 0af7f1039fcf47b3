package talmor.vjjava.core.types;

import talmor.vjjava.core.VJObjet;

/** A value of kind 16. */
public class VJChaine extends VJObjet {
  public VJChaine(String v) { super(16, v); }
}
