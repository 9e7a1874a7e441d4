# The JSON results' inference object against R, on the JSON's own values:
# Lenth's method by a direct computation with qt() (fractional degrees of
# freedom) and median(), the intervals with qf(), the corrected forms and
# the noise's decomposition with the sums of squares of lm(y ~ 0 + M) and
# lm(y ~ 0 + M:condition), the analysis of variance in double precision with
# aov(); each figure to 1e-6 relative, or to 1e-6 of the total sum of
# squares (its square root for a value in dB) where the exact value is 0 or
# near it.
# Usage: Rscript check_inference.R RESULTS.JSON [judged|not-judged]
args <- commandArgs(TRUE)
x <- jsonlite::fromJSON(args[1], simplifyVector = FALSE)
inf <- x$inference
if (is.null(inf)) {
  if (!is.null(x$runs)) stop("no inference though the runs are in")
  quit(status = 0)
}
num <- function(v) vapply(v, function(e) if (is.null(e)) NA_real_ else as.numeric(e), 0)
fail <- function(...) stop(paste0(basename(args[1]), ": ", sprintf(...)), call. = FALSE)
close <- function(what, ours, theirs, zero) {
  if (length(ours) != length(theirs)) fail("%s: %d values, R %d", what, length(ours), length(theirs))
  for (i in seq_along(theirs)) {
    if (is.na(theirs[i]) && is.na(ours[i])) next
    if (is.na(ours[i]) || is.na(theirs[i])) fail("%s[%d]: %.12g, R %.12g", what, i, ours[i], theirs[i])
    bound <- 1e-6 * max(abs(theirs[i]), zero)
    if (abs(ours[i] - theirs[i]) > bound) fail("%s[%d]: %.12g, R %.12g", what, i, ours[i], theirs[i])
  }
}
same <- function(what, ours, theirs) {
  if (!identical(ours, theirs)) fail("%s: %s, R %s", what, paste(ours, collapse = " "), paste(theirs, collapse = " "))
}

y8 <- num(lapply(x$runs, `[[`, "value_db"))
L8 <- matrix(c(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 1, 2, 2, 1, 1, 2, 2, 1, 2, 2, 2, 2, 1, 1,
               2, 1, 2, 1, 2, 1, 2, 2, 1, 2, 2, 1, 2, 1, 2, 2, 1, 1, 2, 2, 1, 2, 2, 1, 2, 1, 1, 2),
             nrow = 8, byrow = TRUE)
# The total sum of squares, never below the rounding of the values' squares
# (all eight values equal leave R a residue of about 1e-30).
total <- max(sum((y8 - mean(y8))^2), sum(y8^2) * .Machine$double.eps)
factors <- x$experiment$control_factors
codes <- vapply(factors, `[[`, "", "code")
columns <- vapply(factors, `[[`, 0L, "column")

# Lenth's method.
contrast <- sapply(1:7, function(k) mean(y8[L8[, k] == 2]) - mean(y8[L8[, k] == 1]))
lenth <- inf$lenth
close("contrast", num(lapply(lenth$contrasts, `[[`, "contrast")), contrast, sqrt(total))
same("columns", vapply(lenth$contrasts, `[[`, 0L, "column"), 1:7)
code_of <- vapply(1:7, function(k) if (k %in% columns) codes[match(k, columns)] else NA_character_, "")
same("codes", vapply(lenth$contrasts, function(c) if (is.null(c$code)) NA_character_ else c$code, ""), code_of)
a <- abs(contrast)
s0 <- 1.5 * median(a)
d <- 7 / 3
close("dof", lenth$dof, d, 0)
if (s0 == 0) {
  if (!is.null(lenth$pse) || is.null(lenth$pse_note)) fail("pse not null with a note at s0 = 0")
} else {
  pse <- 1.5 * median(a[a < 2.5 * s0])
  me <- qt(0.975, d) * pse
  sme <- qt((1 + 0.95^(1 / 7)) / 2, d) * pse
  close("pse", lenth$pse, pse, 0)
  close("me", lenth$me, me, 0)
  close("sme", lenth$sme, sme, 0)
  status <- ifelse(a > sme, "active", ifelse(a > me, "possibly active", "inactive"))
  same("status", vapply(lenth$contrasts, `[[`, "", "status"), status)
}

# The analysis of variance in double precision.
frame <- data.frame(y = y8)
for (k in seq_along(codes)) frame[[codes[k]]] <- factor(L8[, columns[k]])
fit <- aov(reformulate(codes, "y"), data = frame)
table <- summary(fit)[[1]]
rownames(table) <- trimws(rownames(table))
ss <- setNames(table[["Sum Sq"]], rownames(table))
error_ss <- if ("Residuals" %in% names(ss)) ss[["Residuals"]] else 0
ad <- inf$anova_double
same("anova codes", vapply(ad$factors, `[[`, "", "code"), codes)
close("factor SS", num(lapply(ad$factors, `[[`, "sum_of_squares")), unname(ss[codes]), total)
close("error SS", ad$error_sum_of_squares, error_ss, total)
same("error dof", ad$error_dof, 7L - length(codes))
judged <- length(codes) < 7
same("additivity_judged", inf$additivity_judged, judged)
if (length(args) > 1) same("additivity expected", inf$additivity_judged, args[2] == "judged")
if (!judged && !grepl("cannot judge additivity", inf$note)) fail("note: %s", inf$note)

# The textbook intervals.
if (!is.null(x$optimum) && !is.null(x$anova$error_dof)) {
  pooled <- vapply(x$anova$factors, `[[`, FALSE, "pooled")
  fe <- x$anova$error_dof
  neff <- 8 / (1 + sum(!pooled))
  close("n_eff", inf$n_eff, neff, 0)
  ve <- (error_ss + sum(ss[codes][pooled])) / fe
  predict <- function(levels) {
    kept <- !pooled & levels >= 1
    mean(y8) + sum(ifelse(levels[kept] == 2, 1, -1) * contrast[columns[kept]] / 2)
  }
  optimum <- vapply(x$optimum$levels, `[[`, 0L, "level")
  centre <- predict(optimum)
  if (fe == 0) {
    if (!is.null(inf$confidence_interval_95) || is.null(inf$confidence_interval_95_note)) fail("CI without fe")
  } else {
    f <- qf(0.95, 1, fe)
    close("confidence interval", num(inf$confidence_interval_95), centre + c(-1, 1) * sqrt(f * ve / neff), sqrt(total))
    close("prediction interval", num(inf$prediction_interval_95),
          centre + c(-1, 1) * sqrt(f * ve * (1 / neff + 1)), sqrt(total))
    if (!is.null(x$confirmation)) {
      ci <- inf$confirmation_interval_95
      settings <- unlist(x$confirmation$settings)
      close("confirmation prediction", ci$predicted_db, predict(settings), sqrt(total))
      interval <- predict(settings) + c(-1, 1) * sqrt(f * ve * (1 / neff + 1))
      close("confirmation interval", num(ci$interval), interval, sqrt(total))
      observed <- x$confirmation$observed_db
      same("confirmation verdict", ci$inside, interval[1] <= observed && observed <= interval[2])
    }
  }
}

# The corrected forms and the noise's decomposition, run by run.
M_levels <- num(x$experiment$signal_factor$levels)
sn <- sens <- numeric(0)
for (run in x$runs) {
  y <- num(unlist(run$readings))
  M <- rep(M_levels, each = length(run$readings[[1]]))
  fit <- lm(y ~ 0 + M)
  s_beta <- sum(fitted(fit)^2)
  ve <- run$error_variance
  r <- sum(M^2)
  ok <- ve > 0 && s_beta > ve
  sn <- c(sn, if (ok) 10 * log10(((s_beta - ve) / r) / ve) else NA)
  sens <- c(sens, if (ok) 10 * log10((s_beta - ve) / r) else NA)
}
close("corrected S/N", num(inf$corrected_sn_db), sn, 0)
close("corrected sensitivity", num(inf$corrected_sensitivity_db), sens, 0)
known <- !is.null(x$runs[[1]]$reading_noise_conditions)
if (known != !is.null(inf$noise)) fail("noise known %s, the account %s", known, !is.null(inf$noise))
if (known) {
  noise <- x$experiment$noise_factors
  sums <- lapply(noise, function(n) numeric(length(n$levels)))
  counts <- sums
  for (i in seq_along(x$runs)) {
    run <- x$runs[[i]]
    ours <- inf$noise$runs[[i]]
    y <- num(unlist(run$readings))
    M <- rep(M_levels, each = length(run$readings[[1]]))
    condition <- factor(rep(unlist(run$reading_noise_conditions), times = length(run$readings)))
    by_condition <- lm(y ~ 0 + M:condition)
    s_t <- sum(y^2)
    s_beta <- sum(fitted(lm(y ~ 0 + M))^2)
    s_fit <- sum(fitted(by_condition)^2)
    close(sprintf("run %d s_t", i), ours$s_t, s_t, s_t)
    close(sprintf("run %d s_beta", i), ours$s_beta, s_beta, s_t)
    close(sprintf("run %d s_n_beta", i), ours$s_n_beta, s_fit - s_beta, s_t)
    close(sprintf("run %d s_e", i), ours$s_e, sum(residuals(by_condition)^2), s_t)
    J <- nlevels(condition)
    same(sprintf("run %d dof", i), unlist(ours$dof), c(1L, J - 1L, length(y) - J))
    beta <- unname(coef(by_condition))
    close(sprintf("run %d beta", i), num(ours$beta_by_condition), beta, 0)
    for (c in seq_along(beta)) {
      levels <- unlist(run$noise_conditions[[c]])
      for (n in seq_along(noise)) {
        sums[[n]][levels[n]] <- sums[[n]][levels[n]] + beta[c]
        counts[[n]][levels[n]] <- counts[[n]][levels[n]] + 1
      }
    }
  }
  spans <- numeric(0)
  for (n in seq_along(noise)) {
    means <- ifelse(counts[[n]] > 0, sums[[n]] / counts[[n]], NA)
    close(sprintf("noise factor %d means", n), num(inf$noise$factors[[n]]$mean_beta_by_level), means, 0)
    spans <- c(spans, diff(range(means, na.rm = TRUE)))
  }
  same("moves the slope most", inf$noise$moves_slope_most, noise[[which.max(spans)]]$name)
}
