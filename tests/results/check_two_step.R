# The JSON results' two-step optimisation against R on the JSON's own runs:
# the four response tables by tapply() to 1e-9 relative, both analyses of
# variance by aov() to 1e-6 of the total sum of squares, plus what the
# rounding of the single-precision level means (8 units in the last place of
# the largest value) makes of each sum: a sensitivity of 7.8 dB that varies
# by tenths has sums of squares far below its values' own rounding; the roles
# from the pooling; each analysis's error mean square, prediction error and
# optimum; the adjustment factor and the settings by their rules; the
# predictions at the two-step settings and at the adjustment factor's levels
# to 5e-5 dB (and a few units in the last place of values far from 0), the distance to the target and a "both" factor's S/N cost.
# Usage: Rscript check_two_step.R RESULTS.JSON
x <- jsonlite::fromJSON(commandArgs(TRUE)[1], simplifyVector = FALSE)
t <- x$two_step
if (is.null(t)) quit(status = 0)
single <- function(v) readBin(writeBin(as.double(v), raw(), size = 4), "double", size = 4, n = length(v))
runs <- x$runs; codes <- sapply(t$roles, function(r) r$code); nf <- length(codes)
lev <- sapply(runs, function(r) unlist(r$levels))
lev <- matrix(lev, nrow = nf)
beta <- single(sapply(runs, function(r) r$beta))
ve <- single(sapply(runs, function(r) r$error_variance))
values <- list(sn_db = single(unlist(t$analyses$sn$values_db)),
               sensitivity_db = single(unlist(t$analyses$sensitivity$values_db)),
               beta = beta, sigma = sqrt(ve))
near <- function(a, b, tol) abs(a - b) <= tol * max(abs(b), 1e-300)
# A prediction in dB, summed in single precision: to 5e-5 dB, and to a few
# units in the last place of values far from 0 (a sensitivity near 100 dB).
predicted <- function(ours, theirs) all(abs(ours - theirs) <= 5e-5 + 1e-6 * abs(theirs))
for (name in names(values)) for (k in seq_len(nf)) {
  m <- tapply(values[[name]], lev[k, ], mean)
  row <- t$responses[[name]][[k]]
  if (!near(row$means[[1]], m[["1"]], 1e-9) || !near(row$means[[2]], m[["2"]], 1e-9) ||
      !near(row$delta, abs(m[["2"]] - m[["1"]]), 1e-9))
    stop(sprintf("%s %s: means %.12g %.12g, R %.12g %.12g", name, codes[k],
                 row$means[[1]], row$means[[2]], m[["1"]], m[["2"]]))
}
for (name in names(values)) {
  d <- sapply(t$responses[[name]], function(r) r$delta)
  ranks <- sapply(t$responses[[name]], function(r) r$rank)
  if (!identical(as.integer(ranks), rank(-d, ties.method = "first")))
    stop(sprintf("%s: ranks %s", name, paste(ranks, collapse = " ")))
}
kept <- list()
for (a in c("sn", "sensitivity")) {
  y <- values[[paste0(a, "_db")]]
  frame <- data.frame(y = y)
  for (k in seq_len(nf)) frame[[codes[k]]] <- factor(lev[k, ])
  fit <- aov(as.formula(paste("y ~", paste(codes, collapse = " + "))), data = frame)
  ss <- summary(fit)[[1]][["Sum Sq"]]
  total <- sum((y - mean(y))^2)
  an <- t$analyses[[a]]
  for (k in seq_len(nf)) {
    rounding <- 16 * sqrt(ss[k] / 8) * 8 * 2^-24 * max(abs(y))
    if (abs(ss[k] - an$factors[[k]]$sum_of_squares) > 1e-6 * total + rounding)
      stop(sprintf("%s %s: SS %.9g, R %.9g", a, codes[k], an$factors[[k]]$sum_of_squares, ss[k]))
    p <- an$factors[[k]]$percent_printed
    if (an$factors[[k]]$pooled != (p < 5 || p < 30 / nf)) stop(sprintf("%s %s: pooling", a, codes[k]))
  }
  kept[[a]] <- !sapply(an$factors, function(f) f$pooled)
}
roles <- ifelse(kept$sn & kept$sensitivity, "both", ifelse(kept$sn, "sn",
                ifelse(kept$sensitivity, "adjustment", "neither")))
if (!identical(roles, sapply(t$roles, function(r) r$role))) stop("roles")
predict <- function(a, settings) {
  y <- values[[paste0(a, "_db")]]; p <- mean(y)
  for (k in seq_len(nf)) if (kept[[a]][k] && settings[k] > 0)
    p <- p + mean(y[lev[k, ] == settings[k]]) - mean(y)
  p
}
# Each analysis: the pooled error mean square, the prediction error
# 2 sqrt((1/neff + 1/r) Ve) with r = 4, and the prediction at its optimum.
for (a in c("sn", "sensitivity")) {
  an <- t$analyses[[a]]
  pooled <- sapply(an$factors, function(f) f$pooled)
  ss <- sapply(an$factors, function(f) f$sum_of_squares)
  mse <- if (an$error_dof > 0) (abs(an$error_sum_of_squares) + sum(ss[pooled])) / an$error_dof else
    abs(an$error_sum_of_squares)
  if (!near(an$error_mean_square, mse, 1e-5)) stop(sprintf("%s: Ve %.9g, R %.9g", a, an$error_mean_square, mse))
  neff <- 1 / (1 / 8 + sum(!pooled) * (1 / 4 - 1 / 8))
  prederr <- 2 * sqrt((1 / neff + 1 / 4) * an$error_mean_square)
  if (!near(an$prediction_error_db, prederr, 1e-5))
    stop(sprintf("%s: prediction error %.9g, R %.9g", a, an$prediction_error_db, prederr))
  optimum <- sapply(an$factors, function(f) f$optimum_level)
  if (!predicted(an$optimum_db, predict(a, optimum)))
    stop(sprintf("%s: optimum %.9g, R %.9g", a, an$optimum_db, predict(a, optimum)))
}
if (is.null(t$settings)) quit(status = 0)
settings <- unlist(t$settings)
# The factor that adjusts the slope: the largest sensitivity Delta of
# the "adjustment" factors, else the smallest S/N Delta per sensitivity
# Delta of the "both" factors with a sensitivity Delta above 0.
sd <- sapply(t$responses$sensitivity_db, function(r) r$delta)
nd <- sapply(t$responses$sn_db, function(r) r$delta)
pick <- which(roles == "adjustment")
both <- which(roles == "both" & sd > 0)
adjusts <- if (is.null(t$target_beta)) NA else if (length(pick)) pick[which.max(sd[pick])] else
  if (length(both)) both[which.min(nd[both] / sd[both])] else NA
if (is.na(adjusts) != is.null(t$adjustment) || (!is.na(adjusts) && t$adjustment$code != codes[adjusts]))
  stop("the adjustment factor")
# The settings: an "sn" or "both" factor at its S/N optimum, any other
# at its nominal setting, the adjustment factor at its chosen level.
sn_optimum <- sapply(t$analyses$sn$factors, function(f) f$optimum_level)
if (length(x$comparisons) > 0) {
  expected <- ifelse(roles %in% c("sn", "both"), sn_optimum, unlist(x$comparisons[[1]]$nominal))
  if (!is.na(adjusts)) expected[adjusts] <- t$adjustment$level
  if (!identical(as.integer(expected), as.integer(settings))) stop("the two-step settings")
}
sn <- predict("sn", settings); s <- predict("sensitivity", settings)
if (!predicted(t$predicted_sn_db, sn) || !predicted(t$predicted_sensitivity_db, s))
  stop(sprintf("predictions %.9g %.9g, R %.9g %.9g", t$predicted_sn_db, t$predicted_sensitivity_db, sn, s))
if (!near(t$predicted_beta, 10^(s / 20), 2e-5)) stop("predicted beta")
a <- t$adjustment
if (is.null(a)) quit(status = 0)
k <- match(a$code, codes); at <- settings
S <- sapply(1:2, function(l) { at[k] <- l; predict("sensitivity", at) })
if (!predicted(unlist(a$predicted_sensitivity_db), S)) stop("S1, S2")
target <- 20 * log10(t$target_beta); f <- (target - S[1]) / (S[2] - S[1])
if (f >= 0 && f <= 1) {
  if (abs(f - a$fraction) > (5e-5 + 1e-6 * max(abs(S))) / abs(S[2] - S[1])) stop(sprintf("fraction %.9g, R %.9g", a$fraction, f))
} else if (!is.null(a$fraction)) stop("a fraction outside the levels")
if (a$level != which.min(abs(S - target))) stop("level")
if (is.null(a$fraction)) {
  # The slope at the nearer level as the program holds it: from the
  # sensitivity in single precision, rounded to single precision.
  b <- single(abs(10^(single(a$predicted_sensitivity_db[[a$level]]) / 20))); B <- t$target_beta
  if (abs(a$distance_beta - (B - b)) > 1e-6 * max(B, b)) stop(sprintf("distance %.9g, R %.9g", a$distance_beta, B - b))
  if (abs(a$distance_db - 20 * log10(b / B)) > 1e-5) stop(sprintf("distance %.9g dB, R %.9g", a$distance_db, 20 * log10(b / B)))
}
cost <- 0
if (a$role == "both") {
  at <- settings; at[k] <- sn_optimum[k]
  cost <- predict("sn", at) - predict("sn", settings)
}
if (abs(a$sn_cost_db - cost) > 1e-4 + 2e-6 * abs(predict("sn", settings))) stop(sprintf("S/N cost %.9g, R %.9g", a$sn_cost_db, cost))
