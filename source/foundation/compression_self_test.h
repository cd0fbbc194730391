#pragma once
// The "-c" compression self-test: compresses the sample <stem>raw with every compressor of
// the codec, decodes each result and writes both beside the sample, with the compressed
// sizes in trace files in the stem's folder. The stem is KESTREL_SELFTEST_STEM (an absolute
// folder plus file prefix), else <per-user>/SelfTest/sample.
// True when the sample was read, every file was written and every decoded copy equals the
// sample; each failure is traced and printed to stderr.
bool runCompressionSelfTest();
