package talmor.vjjava.core.types;

import talmor.vjjava.core.VJObjet;

/** A value of kind 24. */
public class VJDate extends VJObjet {
  public VJDate(String v) { super(24, v); }
}
