// SPDX-License-Identifier: MIT
// BigFloat: an owning MPFR number with the few operations deep views need.
#pragma once

#include <locale.h>
#include <mpfr.h>
#include <string>
#include <utility>

// While alive, MPFR's printing on this thread writes a decimal point: it takes the point of
// the C library's locale, which the application sets to the user's (a comma in many).
class CNumberLocale
{
public:
    CNumberLocale()
        : m_previous(uselocale(CLocale()))
    { }
    CNumberLocale(const CNumberLocale &) = delete;
    CNumberLocale &operator=(const CNumberLocale &) = delete;
    ~CNumberLocale() { uselocale(m_previous); }

private:
    static locale_t CLocale()
    {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        return c;
    }
    locale_t m_previous;
};

// MPFR keeps caches for each thread (its constants and scratch); a thread that used
// it lets them go when it ends, as render threads come and go.
inline void KeepMpfrCachesForThisThread()
{
    struct Caches
    {
        ~Caches() { mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE); }
    };
    thread_local Caches caches;
    (void)caches;
}

// One MPFR number of a fixed precision, released with its owner. Copies keep the
// precision of the number copied.
class BigFloat
{
public:
    explicit BigFloat(mpfr_prec_t bits)
    {
        KeepMpfrCachesForThisThread();
        mpfr_init2(m_value, bits);
        mpfr_set_zero(m_value, 1);
    }
    BigFloat(const BigFloat &other)
    {
        KeepMpfrCachesForThisThread();
        mpfr_init2(m_value, mpfr_get_prec(other.m_value));
        mpfr_set(m_value, other.m_value, MPFR_RNDN);
    }
    BigFloat &operator=(const BigFloat &other)
    {
        if (this != &other) {
            mpfr_set_prec(m_value, mpfr_get_prec(other.m_value));
            mpfr_set(m_value, other.m_value, MPFR_RNDN);
        }
        return *this;
    }
    ~BigFloat() { mpfr_clear(m_value); }

    mpfr_ptr get() { return m_value; }
    mpfr_srcptr get() const { return m_value; }
    mpfr_prec_t Bits() const { return mpfr_get_prec(m_value); }

    // Reads a decimal text such as "-0.75", "1e600" or "3.2e+145", rounded to this
    // number's precision. False (the value unchanged) when the text is not one whole number.
    bool SetDecimal(const std::string &text)
    {
        if (text.empty())
            return false;
        BigFloat parsed(Bits());
        char *end = nullptr;
        if (mpfr_strtofr(parsed.get(), text.c_str(), &end, 10, MPFR_RNDN),
            end == text.c_str() || *end)
            return false;
        if (!mpfr_number_p(parsed.get()))
            return false;
        mpfr_set(m_value, parsed.get(), MPFR_RNDN);
        return true;
    }

    double ToDouble() const { return mpfr_get_d(m_value, MPFR_RNDN); }

private:
    mpfr_t m_value;
};
