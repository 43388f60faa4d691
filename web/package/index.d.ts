// The planner's JavaScript interface. Whole numbers beyond
// Number.MAX_SAFE_INTEGER (2^53 - 1) come as bigint, never as a rounded number.

/** What vornaquist-cli writes for a command line, and its exit status. */
export interface RunResult {
  /** 0 done; 2 the command line was refused; 1 the program itself failed. */
  status: number;
  /** Standard output, byte for byte as UTF-8. */
  out: string;
  /** Standard error: empty, or one line ending in "\n". */
  err: string;
}

/** A whole number: a number up to 2^53 - 1, a bigint beyond. */
export type Whole = number | bigint;

type List<T> = T | readonly T[];
type Method = 'normal' | 'score' | 'exact' | 'midp' | 'jeffreys' | 'byar';

/**
 * The command line's options in camelCase (designEffect for
 * --design-effect); a list as an array or as the command line's text
 * ("1.0,2.0"). Decimals may be given as text to keep their digits.
 */
export interface PlanOptions {
  events: List<number | string>;
  denominator: List<number | string>;
  error?: List<number | string>;
  relativeError?: List<number | string>;
  personTime?: List<Whole | string>;
  unit?: 'day' | 'week' | 'month' | 'year';
  designEffect?: List<number | string>;
  followUp?: number | string;
  loss?: number | string;
  level?: 90 | 95 | 99 | '90' | '95' | '99';
  analysis?: Method;
  methods?: List<Method>;
  rateBand?: readonly [number | string, number | string] | string;
  /** Only "json": plan() reads the JSON report. */
  format?: 'json';
  /** Options added to the command line later pass through as they are. */
  [option: string]: unknown;
}

/**
 * One interval's figures. A plan for an error has n and the assurance
 * figures; a plan for a given person-time has error and relative_error.
 */
export interface MethodPlan {
  method: Method;
  n?: Whole;
  error?: number;
  relative_error?: number;
  expected_events: number;
  effective_events: number;
  expected_lower: number | null;
  expected_upper: number | null;
  p_zero: number | null;
  coverage: number | null;
  assurance?: number | null;
  n_assurance_80?: Whole | null;
  n_assurance_90?: Whole | null;
  coverage_band: [number | null, number | null];
  width_probability_band?: [number | null, number | null];
  [field: string]: unknown;
}

/** One plan: one combination of the options' lists. */
export interface Plan {
  events: number;
  denominator: number;
  unit: string;
  error?: number;
  relative_error_percent?: number | null;
  person_time?: Whole;
  design_effect: number;
  level: number;
  analysis: Method;
  rate_band: [number, number];
  n?: Whole;
  unit_caption: string;
  methods: MethodPlan[];
  notes?: string[];
  [field: string]: unknown;
}

/** What `vornaquist-cli --format json` writes. */
export interface PlanReport {
  plans: Plan[];
  [field: string]: unknown;
}

/** An option the planner refused: the message is its one line, without the program's name. */
export interface PlanError extends Error {
  status: number;
}

/** Runs the planner on a command line, as vornaquist-cli would. */
export function run(words: readonly string[]): Promise<RunResult>;

/**
 * Plans a study: the JSON object `vornaquist-cli --format json` writes for
 * these options. Rejects with a PlanError when the planner refuses them.
 */
export function plan(options: PlanOptions): Promise<PlanReport>;

/** JSON.parse, with whole numbers beyond 2^53 - 1 as bigint. */
export function parseJson(text: string): unknown;
